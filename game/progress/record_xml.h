#pragma once
// What the two record files share: the document frame, writing it out, and reading one back.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <Information xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="...">
//     <Scores>
//       <Score game_level="0" ... />
//     </Scores>
//   </Information>
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"

#include <pugixml.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace game::record_xml {

// A record class's Parse: nullopt when the text is not a document of its format, `why` then
// says what is wrong.
template <typename State>
using ParseFn = std::optional<State> (*)(std::string_view text, std::string* why);

namespace detail {
// The file's text; nullopt when there is none yet (logged) or it cannot be read.
std::optional<std::string> ReadText(const std::string& filePath);
void LogRejected(const std::string& filePath, const std::string& why);
// The default text is missing or not a document of its format (`why`).
void LogNoRecords(const char* what, const std::string& why);
// The default could not be written: the records live in memory for this run.
void LogKeptInMemory(const std::string& filePath, const char* what);

// Moves a file that is there but could not be used to its ".damaged" name (logged).
void KeepDamaged(const std::string& filePath);
} // namespace detail

// Reads and parses a record file; nullopt (logged) when it is missing, unreadable or damaged.
template <typename State>
std::optional<State> Load(const std::string& filePath, ParseFn<State> parse) {
    std::optional<std::string> text = detail::ReadText(filePath);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<State> parsed = parse(*text, &why);
    if (!parsed) detail::LogRejected(filePath, why);
    return parsed;
}

// Writes the default text resource `resource` to `filePath`, atomically.
bool CreateFromResource(const char* resource, const std::string& filePath);

// Reads the file; a missing or damaged one is replaced by the default text resource. When the
// default cannot be written (a read-only folder, a full disk) this run plays on the default
// held in memory. nullopt (logged as "no <what>") only when the default itself is unreadable.
template <typename State>
std::optional<State> LoadOrCreate(const std::string& filePath, const char* resource,
                                  ParseFn<State> parse, const char* what) {
    std::optional<State> state = Load(filePath, parse);
    if (state) return state;
    // What the player had stays beside the new default, never overwritten.
    detail::KeepDamaged(filePath);
    std::optional<std::string> text = engine::resources::text(resource);
    std::string why;
    if (text) state = parse(*text, &why);
    if (!state) {
        detail::LogNoRecords(what, text ? why : "missing");
        return state;
    }
    if (!engine::files::writeAtomic(filePath, *text)) detail::LogKeptInMemory(filePath, what);
    return state;
}

// A document with the declaration and the root; returns the (empty) list element.
pugi::xml_node NewDocument(pugi::xml_document& doc, const char* listName);

// The document as UTF-8 text, two-space indentation, no byte-order mark.
std::string ToText(const pugi::xml_document& doc);

// Parses text into doc and returns the list element under the root. An empty node when the
// text is not well-formed XML, the root is not "Information" or the list is missing; `why`
// then says which, for the log.
pugi::xml_node ParseList(pugi::xml_document& doc, std::string_view text, const char* listName,
                         std::string& why);

// Writers of the attributes the readers below read back.
void AppendInt(pugi::xml_node& node, const char* name, int value);
// An absent value writes no attribute.
void AppendString(pugi::xml_node& node, const char* name, const std::optional<std::string>& value);

// An int attribute: absent gives `fallback`; present but not a number gives nullopt.
std::optional<int> IntAttribute(const pugi::xml_node& node, const char* name, int fallback = 0);
// True when one of the attributes is a number too large for an int: the record is damaged,
// the rest of the file is not.
bool AnyIntOutOfRange(const pugi::xml_node& node, std::initializer_list<const char*> names);
// Logs what was done about one damaged record (the `index`-th of `list`, from 1).
void LogRecord(const char* list, size_t index, const std::string& what);

// A string attribute: absent gives nullopt.
std::optional<std::string> StringAttribute(const pugi::xml_node& node, const char* name);

} // namespace game::record_xml
