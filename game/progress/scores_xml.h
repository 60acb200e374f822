#pragma once
// The best score of every level, mode and direction, in "Scores.xml" in the data folder. Each
// record carries the check value of its score, so a score edited by hand reads as 0. The whole
// file is read once, answered from memory and written back whole on every change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ScoreItem {
    int GameLevel = 0;                   // "game_level": 0 city, 1 sport
    int GameMode = 0;                    // "game_mode": mode 0-6
    int GameLane = 0;                    // "game_lane": direction 0-3
    float ScoreValue = 0.0f;             // "score_value": the best score
    std::optional<std::string> ScoreId;  // "score_id": Md5Sum of the score's hash text
    bool operator==(const ScoreItem&) const = default;
};

struct ScoreState {
    std::vector<ScoreItem> Scores;  // file order; never grows or shrinks at run time
    bool operator==(const ScoreState&) const = default;
};

class ScoresXml {
public:
    // On creation: reads the file; a missing or damaged one is replaced by the default text
    // resource "Scores" and read again. If even that fails the instance has no records.
    void LoadOrCreate();

    // The triple's best score, or 0 for an unknown triple. A record whose check value does not
    // match is reset to 0 and the file is written at once.
    float LoadScore(int gameLevel, int gameMode, int gameLane);
    // Stores the triple's score (the caller decides it is a new best) and writes the file,
    // whether or not the triple has a record. False when nothing could be written.
    bool SaveScore(int gameLevel, int gameMode, int gameLane, float scoreValue);

    static std::optional<ScoreState> Load(const std::string& filePath);
    // Atomic: a failed write leaves the previous file as it was.
    static bool Save(const std::string& filePath, const ScoreState& state);
    // Writes the text resource "Scores" to the standard path.
    bool CreateXml();

    // The data folder followed by "/Scores.xml".
    static std::string Path();
    static std::string Serialize(const ScoreState& state);
    // nullopt when the text is not a document of this format; `why` says what is wrong.
    static std::optional<ScoreState> Parse(std::string_view text, std::string* why = nullptr);

    const std::optional<ScoreState>& State() const { return state; }

private:
    ScoreItem* Find(int gameLevel, int gameMode, int gameLane);

    std::optional<ScoreState> state;  // empty until a read succeeds
};

} // namespace game
