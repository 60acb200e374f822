/*
 * Keeps the score records in memory, looks them up by level, mode and lane, and writes the whole
 * list back after a save or a reset. Each record carries a hash of its score, set when the score
 * is stored and compared when it is read. LoadOrCreate must come first: until it succeeds, lookups
 * find nothing, LoadScore gives 0 and SaveScore refuses. Parse and Serialize convert between the
 * list and its XML text.
 */
#include "game/progress/scores_xml.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "game/progress/record_text.h"
#include "game/progress/record_xml.h"
#include "game/progress/utilities.h"

#include <cmath>

namespace game {
namespace {
constexpr const char* kTag = "XML";

std::string scoreHash(float value) { return Utilities::Md5Sum(record_text::ScoreHashText(value)); }
} // namespace

std::string ScoresXml::Path() { return engine::files::dataDir() + "/Scores.xml"; }

void ScoresXml::LoadOrCreate() {
    state = record_xml::LoadOrCreate(Path(), "Scores", &ScoresXml::Parse, "score records");
}

// The first match wins if records share a key. The pointer leads into state->Scores, so it must
// not be kept across a reload or a change to the list.
ScoreItem* ScoresXml::Find(int gameLevel, int gameMode, int gameLane) {
    if (!state) return nullptr;
    for (ScoreItem& item : state->Scores)
        if (item.GameLevel == gameLevel && item.GameMode == gameMode && item.GameLane == gameLane)
            return &item;
    return nullptr;
}

// Reading can also write: a record that fails its check is set to 0 and the file is saved. A key
// with no record gives 0 and writes nothing.
float ScoresXml::LoadScore(int gameLevel, int gameMode, int gameLane) {
    ScoreItem* item = Find(gameLevel, gameMode, gameLane);
    if (!item) return 0.0f;
    // A record without a check value fails as well, since an empty optional never equals a hash.
    if (item->ScoreId != scoreHash(item->ScoreValue)) {
        engine::log::info(kTag, "score check value does not match, score reset");
        item->ScoreValue = 0.0f;
        // The hash has to change together with the score, or the record would be reset again on
        // the next read.
        item->ScoreId = scoreHash(0.0f);
        Save(Path(), *state);
    }
    return item->ScoreValue;
}

bool ScoresXml::SaveScore(int gameLevel, int gameMode, int gameLane, float scoreValue) {
    if (!state) {
        engine::log::warning(kTag, "score not saved: no records loaded");
        return false;
    }
    if (!std::isfinite(scoreValue)) {
        // A non-finite best would block every later best (nothing compares above NaN).
        engine::log::warning(kTag, "score not saved: not a finite number");
        return false;
    }
    if (ScoreItem* item = Find(gameLevel, gameMode, gameLane)) {
        // The old score is replaced without a comparison, so a lower value overwrites a higher
        // one.
        item->ScoreValue = scoreValue;
        item->ScoreId = scoreHash(scoreValue);
    }
    // If the write fails, the new score stays in memory and goes out with the next successful
    // save.
    return Save(Path(), *state);
}

std::optional<ScoreState> ScoresXml::Load(const std::string& filePath) {
    return record_xml::Load(filePath, &ScoresXml::Parse);
}

bool ScoresXml::Save(const std::string& filePath, const ScoreState& state) {
    return engine::files::writeAtomic(filePath, Serialize(state));
}

bool ScoresXml::CreateXml() { return record_xml::CreateFromResource("Scores", Path()); }

std::string ScoresXml::Serialize(const ScoreState& state) {
    pugi::xml_document doc;
    pugi::xml_node list = record_xml::NewDocument(doc, "Scores");
    for (const ScoreItem& item : state.Scores) {
        pugi::xml_node node = list.append_child("Score");
        record_xml::AppendInt(node, "game_level", item.GameLevel);
        record_xml::AppendInt(node, "game_mode", item.GameMode);
        record_xml::AppendInt(node, "game_lane", item.GameLane);
        // The exact text matters here: the same float comes back after a reload, so its recomputed
        // hash still matches score_id.
        node.append_attribute("score_value").set_value(record_text::FloatText(item.ScoreValue).c_str());
        record_xml::AppendString(node, "score_id", item.ScoreId);
    }
    return record_xml::ToText(doc);
}

// Damage is handled at two levels. Text that is not a number rejects the whole document, while a
// number that does not fit its type affects only its own record.
std::optional<ScoreState> ScoresXml::Parse(std::string_view text, std::string* why) {
    std::string reason;
    auto fail = [&](std::string r) -> std::optional<ScoreState> {
        if (why) *why = std::move(r);
        return std::nullopt;
    };
    pugi::xml_document doc;
    pugi::xml_node list = record_xml::ParseList(doc, text, "Scores", reason);
    if (!list) return fail(reason);
    ScoreState state;
    size_t index = 0;
    for (pugi::xml_node node : list.children("Score")) {
        // Counted before any record is left out, so the logged number matches the record's
        // position in the file.
        ++index;
        std::optional<int> level = record_xml::IntAttribute(node, "game_level");
        std::optional<int> mode = record_xml::IntAttribute(node, "game_mode");
        std::optional<int> lane = record_xml::IntAttribute(node, "game_lane");
        // A missing key attribute does not end up here, because it reads as 0.
        if (!level || !mode || !lane) {
            if (!record_xml::AnyIntOutOfRange(node, {"game_level", "game_mode", "game_lane"}))
                return fail("a score key is not a whole number");
            // Belongs to no road, mode and direction the game knows; the others still count.
            record_xml::LogRecord("Scores", index, "a key is out of range; record left out");
            continue;
        }
        // The score starts at 0 and stays there when score_value is missing; score_id must then
        // match the hash of 0 to pass the later check.
        ScoreItem item{*level, *mode, *lane, 0.0f, record_xml::StringAttribute(node, "score_id")};
        if (pugi::xml_attribute value = node.attribute("score_value")) {
            std::optional<float> score = record_text::ParseFloat(value.value());
            // "abc" rejects the document. "1e39" passes this line with no score, so the record
            // keeps 0 and loses its check value below.
            if (!score && !record_text::IsOutOfRangeFloat(value.value())) return fail("a score value is not a number");
            if (score && std::isfinite(*score)) {
                item.ScoreValue = *score;
            } else {
                // Never written by the game (not finite, or past the float range). Keep the
                // other records; this one resets on its first read like any other damaged one.
                item.ScoreId.reset();
            }
        }
        state.Scores.push_back(std::move(item));
    }
    return state;
}

} // namespace game
