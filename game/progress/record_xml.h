#pragma once
// What the two record files share: the document frame, writing it out, and reading one back.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <Information xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="...">
//     <Scores>
//       <Score game_level="0" ... />
//     </Scores>
//   </Information>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace game::record_xml {

// A document with the declaration and the root; returns the (empty) list element.
pugi::xml_node NewDocument(pugi::xml_document& doc, const char* listName);

// The document as UTF-8 text, two-space indentation, no byte-order mark.
std::string ToText(const pugi::xml_document& doc);

// Parses text into doc and returns the list element under the root. An empty node when the
// text is not well-formed XML, the root is not "Information" or the list is missing; `why`
// then says which, for the log.
pugi::xml_node ParseList(pugi::xml_document& doc, std::string_view text, const char* listName,
                         std::string& why);

// An int attribute: absent gives `fallback`; present but not a number gives nullopt.
std::optional<int> IntAttribute(const pugi::xml_node& node, const char* name, int fallback = 0);

// A string attribute: absent gives nullopt.
std::optional<std::string> StringAttribute(const pugi::xml_node& node, const char* name);

} // namespace game::record_xml
