/*
 * Keeps one garage record per car in memory and converts the list to and from XML text.
 * LoadOrCreate has to run first: until it yields a state, look-ups answer with defaults and stores
 * refuse. Numbers are range-checked once, in Parse. Digit texts are checked there for length only
 * and for content at each look-up, so an unusable text stays in its record until a store replaces
 * it. Every setter goes through Store, which edits the record in memory and then rewrites the file
 * from the whole list.
 */
#include "game/progress/upgrades_xml.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "game/progress/record_text.h"
#include "game/progress/record_xml.h"

namespace game {
namespace {
constexpr const char* kTag = "XML";

// The garage reads one digit per position; anything shorter or other than digits there would
// give it a count or part index it cannot use.
bool usableDigits(const std::optional<std::string>& text, size_t digits) {
    // The size test comes first so the loop cannot index past the end. Only the leading characters
    // count: with three digits asked for, "123x" passes and "12" does not.
    if (!text || text->size() < digits) return false;
    for (size_t i = 0; i < digits; ++i)
        if ((*text)[i] < '0' || (*text)[i] > '9') return false;
    return true;
}

std::string digitsOrDefault(const std::optional<std::string>& text, size_t digits,
                            const char* fallback, int carIndex, const char* what) {
    // The text goes back whole, including whatever follows the checked digits.
    if (usableDigits(text, digits)) return *text;
    engine::log::info(kTag, std::string(what) + " of car " + std::to_string(carIndex) +
                                (text ? " unusable (\"" + *text + "\")" : " absent") +
                                ", using " + fallback);
    return fallback;
}
} // namespace

std::string UpgradesXml::Path() { return engine::files::dataDir() + "/Upgrades.xml"; }

void UpgradesXml::LoadOrCreate() {
    // The result replaces the whole state, so pointers from an earlier Find are no longer valid
    // after this.
    state = record_xml::LoadOrCreate(Path(), "Upgrades", &UpgradesXml::Parse, "upgrade records");
}

UpgradeItem* UpgradesXml::Find(int carIndex) {
    if (!state) return nullptr;
    // A linear search in file order, so with duplicate indices the first record answers and the
    // later ones are never reached. The pointer refers into the vector and must not be kept across
    // a change of its size.
    for (UpgradeItem& item : state->Upgrades)
        if (item.CarIndex == carIndex) return &item;
    return nullptr;
}

std::string UpgradesXml::LoadUpgrades(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    // An unknown car gets the default without a log line; only a record with an unusable text is
    // logged.
    if (!item) return kDefaultUpgrades;
    return digitsOrDefault(item->InstalledUpgrades, kUpgradeDigits, kDefaultUpgrades, carIndex,
                           "installed_upgrades");
}

std::string UpgradesXml::LoadTuning(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    if (!item) return kDefaultTuning;
    return digitsOrDefault(item->InstalledTuning, kTuningDigits, kDefaultTuning, carIndex,
                           "installed_tuning");
}

int UpgradesXml::LoadColor(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    return item ? item->CarColor : 0;
}
int UpgradesXml::LoadAcceleration(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    return item ? item->Acceleration : 0;
}
int UpgradesXml::LoadBraking(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    return item ? item->Braking : 0;
}
int UpgradesXml::LoadHandling(int carIndex) {
    UpgradeItem* item = Find(carIndex);
    return item ? item->Handling : 0;
}

// The one path for all setters. The template body can stay in this file because every use of it is
// here.
template <typename Set> bool UpgradesXml::Store(int carIndex, Set set) {
    if (!state) {
        engine::log::warning(kTag, "upgrades not saved: no records loaded");
        return false;
    }
    // The record changes before the write, so after a failed write memory still holds the new
    // value and the next successful store saves it. The setters pass values on unchecked: a colour
    // of 1001 would be answered until the next load, where Parse turns it into 0.
    if (UpgradeItem* item = Find(carIndex)) set(*item);
    return Save();
}

bool UpgradesXml::SaveUpgrades(int carIndex, const std::string& upgrades) {
    return Store(carIndex, [&](UpgradeItem& item) { item.InstalledUpgrades = upgrades; });
}
bool UpgradesXml::SaveTuning(int carIndex, const std::string& tuning) {
    return Store(carIndex, [&](UpgradeItem& item) { item.InstalledTuning = tuning; });
}
bool UpgradesXml::SaveColor(int carIndex, int carColor) {
    return Store(carIndex, [&](UpgradeItem& item) { item.CarColor = carColor; });
}
bool UpgradesXml::SaveAcceleration(int carIndex, int curAcceleration) {
    return Store(carIndex, [&](UpgradeItem& item) { item.Acceleration = curAcceleration; });
}
bool UpgradesXml::SaveBraking(int carIndex, int curBraking) {
    return Store(carIndex, [&](UpgradeItem& item) { item.Braking = curBraking; });
}
bool UpgradesXml::SaveHandling(int carIndex, int curHandling) {
    return Store(carIndex, [&](UpgradeItem& item) { item.Handling = curHandling; });
}
bool UpgradesXml::SaveValues(int carIndex, int curAcceleration, int curBraking, int curHandling) {
    return Store(carIndex, [&](UpgradeItem& item) {
        item.Acceleration = curAcceleration;
        item.Braking = curBraking;
        item.Handling = curHandling;
    });
}

std::optional<UpgradeState> UpgradesXml::Load(const std::string& filePath) {
    return record_xml::Load(filePath, &UpgradesXml::Parse);
}

bool UpgradesXml::Save(const std::string& filePath, const UpgradeState& state) {
    return engine::files::writeAtomic(filePath, Serialize(state));
}

bool UpgradesXml::Save() {
    if (!state) return false;
    return Save(Path(), *state);
}

bool UpgradesXml::CreateXml() { return record_xml::CreateFromResource("Upgrades", Path()); }

std::string UpgradesXml::Serialize(const UpgradeState& state) {
    pugi::xml_document doc;
    pugi::xml_node list = record_xml::NewDocument(doc, "Upgrades");
    for (const UpgradeItem& item : state.Upgrades) {
        // The names written here must match those Parse reads. A number attribute that Parse
        // cannot read as a number fails the whole document, not just its record.
        pugi::xml_node node = list.append_child("Upgrade");
        record_xml::AppendInt(node, "car_index", item.CarIndex);
        record_xml::AppendInt(node, "car_color", item.CarColor);
        record_xml::AppendString(node, "installed_upgrades", item.InstalledUpgrades);
        record_xml::AppendString(node, "installed_tuning", item.InstalledTuning);
        record_xml::AppendInt(node, "cur_acceleration", item.Acceleration);
        record_xml::AppendInt(node, "cur_braking", item.Braking);
        record_xml::AppendInt(node, "cur_handling", item.Handling);
    }
    return record_xml::ToText(doc);
}

std::optional<UpgradeState> UpgradesXml::Parse(std::string_view text, std::string* why) {
    std::string reason;
    pugi::xml_document doc;
    // The nodes are handles into doc, so doc is declared here and outlives the loop over them.
    pugi::xml_node list = record_xml::ParseList(doc, text, "Upgrades", reason);
    if (!list) {
        if (why) *why = reason;
        return std::nullopt;
    }
    UpgradeState state;
    size_t index = 0;
    for (pugi::xml_node node : list.children("Upgrade")) {
        // Counted before any record is skipped, so the logged number is the record's position in
        // the file, starting at 1.
        ++index;
        std::optional<int> car = record_xml::IntAttribute(node, "car_index");
        // Only an index that is out of range drops the record alone. Any other unreadable index
        // goes on with usable set to false and fails the document below.
        if (!car && record_xml::AnyIntOutOfRange(node, {"car_index"})) {
            // Belongs to no car; the other cars' records still count.
            record_xml::LogRecord("Upgrades", index, "car_index is out of range; record left out");
            continue;
        }
        UpgradeItem item;
        item.CarIndex = car.value_or(0);
        bool usable = car.has_value();
        // Sorts a number into three cases: unreadable fails the document, in range is kept, and
        // out of range is logged and leaves the field at its initial 0. For car_color, 1000 is
        // kept while 1001 and -1 become 0.
        auto number = [&](const char* name, int max, int& out) {
            std::optional<int> value = record_xml::IntAttribute(node, name);
            if (!value && !record_xml::AnyIntOutOfRange(node, {name})) usable = false;
            else if (value && *value >= 0 && *value <= max) out = *value;
            else record_xml::LogRecord("Upgrades", index, std::string(name) + " is out of range; reset to 0");
        };
        // Limits the length only: 64 characters are kept, 65 count as absent. Whether they are
        // digits is decided at look-up.
        auto digits = [&](const char* name) -> std::optional<std::string> {
            std::optional<std::string> text = record_xml::StringAttribute(node, name);
            if (text && text->size() > kMaxDigitText) {
                record_xml::LogRecord("Upgrades", index, std::string(name) + " is " + std::to_string(text->size()) +
                                                            " characters long; reset to the default");
                return std::nullopt;
            }
            return text;
        };
        number("car_color", kMaxColor, item.CarColor);
        number("cur_acceleration", kMaxValue, item.Acceleration);
        number("cur_braking", kMaxValue, item.Braking);
        number("cur_handling", kMaxValue, item.Handling);
        // One unreadable number rejects every car's record, so a damaged file is not loaded in
        // part.
        if (!usable) {
            if (why) *why = "an upgrade number is not a whole number";
            return std::nullopt;
        }
        item.InstalledUpgrades = digits("installed_upgrades");
        item.InstalledTuning = digits("installed_tuning");
        // Duplicate indices are kept and written back by Serialize, although Find reaches only the
        // first.
        state.Upgrades.push_back(std::move(item));
    }
    // A list without records is still a valid state: look-ups give defaults and stores may write,
    // unlike after nullopt.
    return state;
}

} // namespace game
