#pragma once
// The garage state of every car (paint, installed parts, upgrade counts, performance values) in
// "Upgrades.xml" in the data folder, one record per real car index. Read once, answered from
// memory, written back whole on every change. Unlike the scores these carry no check values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UpgradeItem {
    int CarIndex = 0;                              // "car_index": real car index, the key
    int CarColor = 0;                              // "car_color"
    std::optional<std::string> InstalledUpgrades;  // "installed_upgrades": a count digit per value
    std::optional<std::string> InstalledTuning;    // "installed_tuning": a part digit per category
    int Acceleration = 0;                          // "cur_acceleration": 0 = not yet set
    int Braking = 0;                               // "cur_braking"
    int Handling = 0;                              // "cur_handling"
    bool operator==(const UpgradeItem&) const = default;
};

struct UpgradeState {
    std::vector<UpgradeItem> Upgrades;  // file order; never grows or shrinks at run time
    bool operator==(const UpgradeState&) const = default;
};

class UpgradesXml {
public:
    static constexpr const char* kDefaultUpgrades = "11111111";
    static constexpr const char* kDefaultTuning = "00000000";
    // Digits the garage reads: acceleration, braking, handling counts; seven part categories
    // and the ride height.
    static constexpr size_t kUpgradeDigits = 3;
    static constexpr size_t kTuningDigits = 8;
    // What a record can hold; a number outside reads as 0 (not yet set, or the first colour)
    // and a longer digit text as absent, each logged. The garage's own ranges are far inside.
    static constexpr int kMaxColor = 1000;
    static constexpr int kMaxValue = 100000;
    static constexpr size_t kMaxDigitText = 64;

    // On creation: reads the file; a missing or damaged one is replaced by the default text
    // resource "Upgrades" and read again. If even that fails the instance has no records.
    void LoadOrCreate();

    // Look-ups by real car index: the first matching record's field, else the default. A
    // digit text that is absent, too short or not digits gives its default (logged).
    std::string LoadUpgrades(int carIndex);
    std::string LoadTuning(int carIndex);
    int LoadColor(int carIndex);
    int LoadAcceleration(int carIndex);
    int LoadBraking(int carIndex);
    int LoadHandling(int carIndex);

    // Stores set the first matching record's field and write the whole file, even when no
    // record matched. Nothing is written while no records are loaded. False when nothing
    // could be written.
    bool SaveUpgrades(int carIndex, const std::string& upgrades);
    bool SaveTuning(int carIndex, const std::string& tuning);
    bool SaveColor(int carIndex, int carColor);
    bool SaveAcceleration(int carIndex, int curAcceleration);
    bool SaveBraking(int carIndex, int curBraking);
    bool SaveHandling(int carIndex, int curHandling);
    // The three performance values in one write (the garage stores a car's starting values).
    bool SaveValues(int carIndex, int curAcceleration, int curBraking, int curHandling);

    static std::optional<UpgradeState> Load(const std::string& filePath);
    // Atomic: a failed write leaves the previous file as it was.
    static bool Save(const std::string& filePath, const UpgradeState& state);
    bool Save();
    // Writes the text resource "Upgrades" to the standard path.
    bool CreateXml();

    // The data folder followed by "/Upgrades.xml".
    static std::string Path();
    static std::string Serialize(const UpgradeState& state);
    // nullopt when the text is not a document of this format; `why` says what is wrong.
    static std::optional<UpgradeState> Parse(std::string_view text, std::string* why = nullptr);

    const std::optional<UpgradeState>& State() const { return state; }

private:
    UpgradeItem* Find(int carIndex);
    template <typename Set> bool Store(int carIndex, Set set);

    std::optional<UpgradeState> state;  // empty until a read succeeds
};

} // namespace game
