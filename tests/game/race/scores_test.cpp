// The run's scoring in a small headless scene: a MAIN object with the HUD and the wallet, the
// scorer beside its score records, and a player car whose own driving is switched off so that
// each test sets the speed, the lane and the distance it needs.
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/progress/record_text.h"
#include "game/progress/scores_xml_component.h"
#include "game/core/text_format.h"
#include "game/progress/utilities.h"
#include "game/race/gui_controller.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"
#include "tests/game/progress/progress_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A speed in units per second that reads back as `kmh`, so a threshold is met exactly and not
// through a rounding error. Some readings (60 among them) no float speed gives; for those the
// nearest reading below stands in, which is what such a car would really show.
float unitsFor(float kmh) {
    float v = kmh / 3.6f;
    while (v * 3.6f < kmh) v = std::nextafter(v, 1e9f);
    while (v * 3.6f > kmh) v = std::nextafter(v, 0.0f);
    EXPECT_GT(v * 3.6f, std::nextafter(kmh, 0.0f) - 1e-5f) << kmh;
    return v;
}

std::string label(const char* name) {
    return std::string(R"({"name":")") + name + R"(","components":[{"type":"Text"}]})";
}

// The race HUD's labels, the wallet, the scorer with its records and a car.
std::string sceneJson() {
    const char* labels[] = {"HighSpeedCaption", "HighSpeed", "LaneCaption", "Lane", "Score",
                            "YourScores", "TotalDistance", "TotalHighSpeed", "TotalOpposingLane",
                            "TotalOvertakes", "YourCash", "CashDistance", "CashHighSpeed",
                            "CashOpposingLane", "CashOvertakes"};
    std::string children;
    for (const char* l : labels) children += label(l) + ",";
    // The bonus read-outs start hidden, as in the race scene.
    for (const char* hidden : {"HighSpeedCaption", "HighSpeed", "LaneCaption", "Lane"}) {
        const std::string shown = label(hidden);
        children.replace(children.find(shown), shown.size(), shown.substr(0, shown.size() - 1) + R"(,"active":false})");
    }
    children += R"({"name":"NewBest","active":false},{"name":"Canvas"})";
    return R"({"name":"Race","children":[
      {"name":"MAIN","tag":"MAIN","components":[{"type":"PlayerMoney"},
        {"type":"GUIController","highSpeedLabel":"MAIN/HighSpeedCaption","highSpeed":"MAIN/HighSpeed",
         "opposingLaneLabel":"MAIN/LaneCaption","opposingLane":"MAIN/Lane","scoreCounter":"MAIN/Score",
         "yourScores":"MAIN/YourScores","totalDistance":"MAIN/TotalDistance",
         "totalHighSpeed":"MAIN/TotalHighSpeed","totalOpposingLane":"MAIN/TotalOpposingLane",
         "totalOvertakes":"MAIN/TotalOvertakes","yourCash":"MAIN/YourCash",
         "cashDistance":"MAIN/CashDistance","cashHighSpeed":"MAIN/CashHighSpeed",
         "cashOpposingLane":"MAIN/CashOpposingLane","cashOvertakes":"MAIN/CashOvertakes",
         "highscoreLabel":"MAIN/NewBest","canvas":"MAIN/Canvas","floatingMessages":"UI/FloatingMessage"}],
       "children":[)" + children + R"(]},
      {"name":"Scoring","components":[{"type":"ScoresXml"},{"type":"Scores"}]},
      {"name":"Car","tag":"Player","components":[{"type":"PlayerCar"}]}]})";
}

struct RunChoice {
    int mode = 1;
    int level = 0;
    int direction = 2;
    int carPrice = 0;
};

class ScoresTest : public testing::ProgressTest {
protected:
    void SetUp() override {
        testing::ProgressTest::SetUp();
        Build({});
    }
    void TearDown() override {
        world_.reset();
        testing::ProgressTest::TearDown();
    }

    // A fresh race scene for this run (a scene load: the records and the wallet are re-read).
    void Build(const RunChoice& run) {
        world_.reset();
        world_ = std::make_unique<engine::World>();
        proto_ = engine::loader::buildTemplate(sceneJson(), "scores_test");
        ASSERT_TRUE(proto_);
        root_ = world_->instantiate(*proto_->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        scores_ = root_->getComponentInChildren<Scores>();
        car_ = root_->getComponentInChildren<PlayerCar>();
        ASSERT_TRUE(scores_ && car_);
        ASSERT_EQ(Scores::Instance.get(), scores_);
        car_->setEnabled(false);  // the tests drive the car by hand
        car_->carPrice = run.carPrice;
        // Without a race controller the choices are set by hand, as the controller would give
        // them, before the first frame reads the best score.
        world_->frame(0);
        scores_->gameMode = run.mode;
        scores_->gameLevel = run.level;
        scores_->gameLane = run.direction;
        scores_->tutorialMode = run.mode == 0;
        scores_->highscore = scores_->scoresXml->LoadScore(run.level, run.mode, run.direction);
        scores_->SetPlayer(car_->transform());
    }

    void Drive(float kmh, int frames, float x = 0) {
        car_->carSpeed = unitsFor(kmh);
        car_->position.x = x;
        for (int i = 0; i < frames; ++i) world_->frame(kFrame);
    }
    // One reported close pass and the time it takes to score.
    void Pass() {
        ASSERT_TRUE(scores_->gameObject().sendMessage("CloseOvertake"));
        world_->frame(0.05f);
        world_->frame(0.06f);
    }
    // Under MAIN by name, shown or not (the world's look-ups see active objects only).
    engine::GameObject* Find(const std::string& name) {
        engine::GameObject* found = nullptr;
        root_->visit(true, [&](const engine::GameObject& g) {
            if (g.name() == name) found = const_cast<engine::GameObject*>(&g);
            return found == nullptr;
        });
        return found;
    }
    std::string Text(const char* name) {
        engine::GameObject* o = Find(name);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool Shown(const char* name) {
        engine::GameObject* o = Find(name);
        return o && o->activeSelf();
    }
    static int Wallet() { return engine::Prefs::getInt(prefkeys::PlayerMoney, 0); }

    std::unique_ptr<engine::loader::Prototype> proto_;
    std::unique_ptr<engine::World> world_;
    engine::GameObject* root_ = nullptr;
    Scores* scores_ = nullptr;
    PlayerCar* car_ = nullptr;
};

TEST_F(ScoresTest, SpeedPointsByRate) {
    struct Case { float kmh; float rate; bool green; bool highSpeedTimed; };
    const Case cases[] = {
        {85.0f, 0.06f, false, false},  // exactly 85 takes the slower rate
        {85.5f, 0.12f, true, true},
        {70.0f, 0.06f, false, false},
        {60.0f, 0.0f, false, false},   // exactly 60 earns nothing
    };
    for (const Case& c : cases) {
        Build({.direction = 0});
        Drive(c.kmh, 30);
        EXPECT_NEAR(scores_->score, 30 * kFrame * c.kmh * c.rate, 1e-3f) << c.kmh;
        EXPECT_NEAR(scores_->sumHighSpeed, c.highSpeedTimed ? 30 * kFrame : 0.0f, 1e-5f) << c.kmh;
        EXPECT_EQ(scores_->textColor == engine::Color(0, 1, 0, 1), c.green) << c.kmh;
    }
}

TEST_F(ScoresTest, HighSpeedStreakBreaksAtOrBelow85AndTheTotalKeepsGrowing) {
    Drive(100, 60);
    EXPECT_TRUE(Shown("HighSpeed"));
    EXPECT_EQ(Text("HighSpeed"), "1.0");
    Drive(85, 2);
    EXPECT_EQ(scores_->curHighSpeed, 0);
    EXPECT_FALSE(Shown("HighSpeed"));
    Drive(100, 30);
    EXPECT_NEAR(scores_->curHighSpeed, 0.5f, 1e-4f);
    EXPECT_NEAR(scores_->sumHighSpeed, 1.5f, 1e-4f);
}

TEST_F(ScoresTest, OncomingLaneByDirection) {
    struct Case { int direction; float x; bool oncoming; };
    const Case cases[] = {
        {0, -1, false}, {0, 1, false},
        {1, -1, true},  {1, 1, false},
        {2, -1, true},  {2, 1, true},
        {3, -1, false}, {3, 1, true},
    };
    for (const Case& c : cases) {
        Build({.direction = c.direction});
        Drive(70, 60, c.x);
        const float speedPoints = 60 * kFrame * 70 * 0.06f;
        EXPECT_NEAR(scores_->score, speedPoints + (c.oncoming ? 10.0f : 0.0f), 1e-3f) << c.direction << " " << c.x;
        EXPECT_NEAR(scores_->sumOpposingLane, c.oncoming ? 1.0f : 0.0f, 1e-4f);
        EXPECT_EQ(Shown("Lane"), c.oncoming) << c.direction << " " << c.x;
        EXPECT_EQ(Shown("LaneCaption"), c.oncoming);
        if (c.oncoming) EXPECT_EQ(Text("Lane"), "1.0");
    }
}

TEST_F(ScoresTest, DirectionZeroNeverShowsTheOncomingLabel) {
    Build({.direction = 0});
    for (float x : {-2.0f, 0.0f, 2.0f})
        for (float kmh : {100.0f, 70.0f, 40.0f})
            for (int frame = 0; frame < 4; ++frame) {
                Drive(kmh, 1, x);
                EXPECT_FALSE(Shown("Lane")) << x << " " << kmh;
                EXPECT_FALSE(Shown("LaneCaption")) << x << " " << kmh;
            }
    EXPECT_EQ(scores_->sumOpposingLane, 0);
}

TEST_F(ScoresTest, AtOrBelow60TheLaneStreakResetsInAnyDirection) {
    Drive(70, 60, -1);
    EXPECT_TRUE(Shown("Lane"));
    Drive(60, 1, -1);
    EXPECT_EQ(scores_->curOpposingLane, 0);
    EXPECT_FALSE(Shown("Lane"));
    EXPECT_NEAR(scores_->sumOpposingLane, 1.0f, 1e-4f);
}

TEST_F(ScoresTest, ScoreTextRefreshesEveryOtherFrameInTheFrameColour) {
    Build({.direction = 1});
    auto* text = Find("Score")->getComponent<engine::Text>();
    Drive(70, 1, 1);  // sent, yellow: only speed points
    const std::string first = text->text;
    EXPECT_EQ(first, format::whole(scores_->score));
    EXPECT_EQ(text->color, scores_->textColor);
    Drive(70, 1, -1);  // not sent, although the frame was green
    EXPECT_EQ(text->text, first);
    EXPECT_NE(text->color, engine::Color(0, 1, 0, 1));
    Drive(70, 1, -1);  // sent, green: the oncoming lane
    EXPECT_EQ(text->color, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(text->text, format::whole(scores_->score));
}

TEST_F(ScoresTest, ElevenPassesInAComboClimbTo1000AndStayThere) {
    Drive(70, 1);
    std::vector<float> worth;
    for (int i = 0; i < 11; ++i) {
        const float before = scores_->score;
        car_->carSpeed = unitsFor(70);
        Pass();
        // The speed points of the two frames the pass took are not the pass's.
        worth.push_back(std::round((scores_->score - before) / 100.0f) * 100.0f);
        EXPECT_TRUE(scores_->isComboOvertake);
    }
    EXPECT_EQ(worth, (std::vector<float>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000}));
    // Each pass rises over the HUD as "+N" (all eleven still alive: they last 2 s).
    std::vector<std::string> messages;
    for (engine::Transform* child : Find("Canvas")->transform().children())
        if (auto* text = child->gameObject().getComponentInChildren<engine::Text>(true)) messages.push_back(text->text);
    EXPECT_EQ(messages, (std::vector<std::string>{"+100", "+200", "+300", "+400", "+500", "+600", "+700", "+800",
                                                  "+900", "+1000", "+1000"}));
    EXPECT_EQ(scores_->totalOvertakes, 11);
    EXPECT_EQ(scores_->bonusOvertakeScore, 1000);
}

TEST_F(ScoresTest, TheComboEndsAfterThreeSecondsOrAtOrBelow60) {
    Drive(70, 1);
    Pass();
    Pass();
    EXPECT_EQ(scores_->bonusOvertakeScore, 200);
    Drive(70, 3 * 60 + 2);  // the countdown runs out
    EXPECT_FALSE(scores_->isComboOvertake);
    Pass();
    EXPECT_EQ(scores_->bonusOvertakeScore, 100);
    Pass();
    EXPECT_EQ(scores_->bonusOvertakeScore, 200);
    Drive(60, 1);
    EXPECT_FALSE(scores_->isComboOvertake);
    Drive(70, 1);
    Pass();
    EXPECT_EQ(scores_->bonusOvertakeScore, 100);
}

TEST_F(ScoresTest, APassThatScoresNothing) {
    struct Case { const char* name; int mode; float kmh; bool crashed; bool runOver; };
    const Case cases[] = {
        {"tutorial", 0, 100, false, false},
        {"at 60 km/h", 1, 60, false, false},
        {"car crashed", 1, 100, true, false},
        {"after the end of the run", 1, 100, false, true},
    };
    for (const Case& c : cases) {
        Build({.mode = c.mode, .direction = 0});
        Drive(c.kmh, 2);
        car_->crashed = c.crashed;
        if (c.runOver) scores_->PlayerCrashed();
        const float before = scores_->score;
        Pass();
        EXPECT_EQ(scores_->totalOvertakes, 0) << c.name;
        EXPECT_FALSE(scores_->isComboOvertake) << c.name;
        EXPECT_LT(scores_->score - before, 2.0f) << c.name;  // the frames' speed points at most
    }
}

TEST_F(ScoresTest, TheTierRateScalesSpeedAndLanePointsOnly) {
    struct Case { int price; float rate; };
    for (const Case& c : {Case{0, 1.0f}, Case{300000, 1.5f}, Case{600000, 2.0f}, Case{150000, 1.25f}}) {
        Build({.direction = 2, .carPrice = c.price});
        EXPECT_FLOAT_EQ(scores_->tierRate, c.rate) << c.price;
        // One second fast in the oncoming lane: 100 × 0.12 + 10 points a second.
        Drive(100, 60);
        EXPECT_NEAR(scores_->score, c.rate * 22.0f, 1e-3f) << c.price;
        // The pass's 0.11 s bring their own frame points; the pass itself is 100 for any car.
        const float before = scores_->score;
        Pass();
        EXPECT_NEAR(scores_->score - before, 100.0f + c.rate * 0.11f * 22.0f, 1e-3f) << c.price;

        car_->distance = 400;
        scores_->PlayerCrashed();
        // 400 m × 0.25 + 1.11 s × 12 + 1.11 s × 25 + 1 × 25, whatever the car.
        EXPECT_EQ(scores_->totalCash, 166) << c.price;
    }
}

TEST_F(ScoresTest, MoneyLinesAreRoundedEachAndTheTotalIsTheFloorOfTheSum) {
    struct Case {
        float distance, highSpeed, opposingLane;
        int overtakes;
        const char *cashDistance, *cashHighSpeed, *cashOpposingLane, *cashOvertakes;
        int total;
    };
    const Case cases[] = {
        // 2.5 + 1.5 + 2.5 + 25 = 31.5: the lines show 3, 2, 3 and 25, the total is 31.
        {10, 0.125f, 0.1f, 1, "3", "2", "3", "25", 31},
        // Summed in single precision the run makes 9126; summed exactly it would make 9125.
        {9724.7099609375f, 3.05f, 161.32888793945312f, 105, "2431", "37", "4033", "2625", 9126},
        {0, 0, 0, 0, "0", "0", "0", "0", 0},
    };
    for (const Case& c : cases) {
        Build({});
        const int before = Wallet();
        car_->distance = c.distance;
        scores_->sumHighSpeed = c.highSpeed;
        scores_->sumOpposingLane = c.opposingLane;
        scores_->totalOvertakes = c.overtakes;
        scores_->PlayerCrashed();
        EXPECT_EQ(Text("CashDistance"), c.cashDistance);
        EXPECT_EQ(Text("CashHighSpeed"), c.cashHighSpeed);
        EXPECT_EQ(Text("CashOpposingLane"), c.cashOpposingLane);
        EXPECT_EQ(Text("CashOvertakes"), c.cashOvertakes);
        EXPECT_EQ(scores_->totalCash, c.total);
        EXPECT_EQ(Text("YourCash"), std::to_string(c.total));
        EXPECT_EQ(Wallet() - before, c.total);
    }
}

TEST_F(ScoresTest, TheResultPanelShowsTheRunsTotals) {
    Drive(100, 90, -1);
    Pass();
    Pass();
    car_->distance = 1234.4f;
    scores_->PlayerCrashed();
    EXPECT_EQ(Text("YourScores"), format::whole(scores_->score));
    EXPECT_EQ(Text("TotalDistance"), "1234");
    EXPECT_EQ(Text("TotalHighSpeed"), format::oneDecimal(scores_->sumHighSpeed));
    EXPECT_EQ(Text("TotalOpposingLane"), format::oneDecimal(scores_->sumOpposingLane));
    EXPECT_EQ(Text("TotalOvertakes"), "2");
}

TEST_F(ScoresTest, RepeatedEndOfRunRequestsPayOnce) {
    Drive(100, 60);
    car_->distance = 400;
    scores_->PlayerCrashed();
    const int paid = Wallet();
    ASSERT_GT(paid, 0);
    const float score = scores_->score;
    for (int i = 0; i < 5; ++i) {
        scores_->PlayerCrashed();
        scores_->stopScore = false;  // a lost-life pause ending after the run is over
        Drive(100, 2);
    }
    EXPECT_EQ(Wallet(), paid);
    EXPECT_EQ(scores_->score, score);
}

TEST_F(ScoresTest, AnEndOfRunDuringALostLifePausePaysAndEndsScoring) {
    Drive(100, 60);
    car_->distance = 400;
    scores_->stopScore = true;  // the race controller's second after a lost life
    scores_->PlayerCrashed();
    EXPECT_EQ(Wallet(), scores_->totalCash);
    EXPECT_GT(scores_->totalCash, 0);
    const float score = scores_->score;
    scores_->stopScore = false;
    Drive(100, 10);
    EXPECT_EQ(scores_->score, score);
}

TEST_F(ScoresTest, StoppedScoringFreezesCountersAndCombo) {
    Drive(100, 10, -1);
    Pass();
    scores_->stopScore = true;
    const float score = scores_->score, lane = scores_->curOpposingLane, countdown = scores_->bonusOvertakeCountdown;
    Drive(100, 5 * 60, -1);
    EXPECT_EQ(scores_->score, score);
    EXPECT_EQ(scores_->curOpposingLane, lane);
    EXPECT_EQ(scores_->bonusOvertakeCountdown, countdown);
    scores_->stopScore = false;
    Pass();
    EXPECT_EQ(scores_->bonusOvertakeScore, 200);  // the combo survived the pause
}

TEST_F(ScoresTest, ANewBestIsStoredSignedAndMarked) {
    struct Case { const char* name; float stored; float score; bool newBest; };
    const Case cases[] = {
        {"first", 0, 1500, true},
        {"better", 1500, 1500.5f, true},
        {"equal", 1500, 1500, false},
        {"worse", 1500, 900, false},
    };
    for (const Case& c : cases) {
        {
            ScoresXml records;
            records.LoadOrCreate();
            ASSERT_TRUE(records.SaveScore(1, 3, 2, c.stored));
        }
        Build({.mode = 3, .level = 1, .direction = 2});
        ASSERT_EQ(scores_->highscore, c.stored) << c.name;
        scores_->score = c.score;
        scores_->PlayerCrashed();
        EXPECT_EQ(Shown("NewBest"), c.newBest) << c.name;

        ScoresXml after;
        after.LoadOrCreate();
        EXPECT_EQ(after.LoadScore(1, 3, 2), c.newBest ? c.score : c.stored) << c.name;
        // The file is read back without a reset, so the record carries a valid check value.
        const std::string file = readFile(dataFile("Scores.xml"));
        const std::string id = Utilities::Md5Sum(record_text::ScoreHashText(c.newBest ? c.score : c.stored));
        EXPECT_NE(file.find(id), std::string::npos) << c.name;
    }
}

TEST_F(ScoresTest, DestroyedTrafficIsCountedButNeverPaid) {
    for (int i = 0; i < 3; ++i) scores_->gameObject().sendMessage("CalcDestroyedTraffic");
    EXPECT_EQ(scores_->destroyedTraffic, 3);
    scores_->PlayerCrashed();
    EXPECT_EQ(scores_->totalCash, 0);
    EXPECT_EQ(scores_->score, 0);
}

} // namespace
} // namespace game
