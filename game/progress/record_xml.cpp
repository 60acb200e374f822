/*
 * Builds, writes and reads the XML frame that record files share, and logs what happens to files
 * that cannot be used. On the way in, the file's text goes through ParseList, which hands back the
 * list node or a reason, and the attribute readers then take values from each record. On the way
 * out, NewDocument supplies the list node to fill and ToText turns the document into a string. The
 * nodes are handles into the caller's document, so that document must outlive them.
 */
#include "game/progress/record_xml.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "game/progress/record_text.h"

#include <cstring>

namespace game::record_xml {
namespace {

constexpr const char* kTag = "XML";

struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may deliver the output in several pieces, so each one is appended.
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

} // namespace

namespace detail {

std::optional<std::string> ReadText(const std::string& filePath) {
    if (!engine::files::exists(filePath)) {
        engine::log::info(kTag, filePath + ": no file yet");
        return std::nullopt;
    }
    return engine::files::read(filePath);
}

void LogRejected(const std::string& filePath, const std::string& why) {
    engine::log::warning(kTag, filePath + ": " + why);
}

void KeepDamaged(const std::string& filePath) {
    // With no file there is nothing to preserve, so a first run passes through silently.
    if (!engine::files::exists(filePath)) return;
    std::string err;
    // A failure to set the file aside is only logged, and LoadOrCreate still goes on to write the
    // default.
    if (std::optional<std::string> kept = engine::files::keepDamaged(filePath, err))
        engine::log::warning(kTag, filePath + ": kept as " + *kept + " before the default replaces it");
    else
        engine::log::warning(kTag, filePath + ": cannot be kept aside (" + err + ")");
}

void LogNoRecords(const char* what, const std::string& why) {
    engine::log::error(kTag, std::string("no ") + what + ": the default text is unreadable too (" + why + ")");
}

void LogKeptInMemory(const std::string& filePath, const char* what) {
    engine::log::warning(kTag, filePath + " cannot be written; the " + what +
                                   " start from the default and are kept in memory for this run");
}

} // namespace detail

// The text is written as it stands, without being parsed first; false means a missing resource or
// a failed write.
bool CreateFromResource(const char* resource, const std::string& filePath) {
    std::optional<std::string> text = engine::resources::text(resource);
    if (!text) return false;
    return engine::files::writeAtomic(filePath, *text);
}

pugi::xml_node NewDocument(pugi::xml_document& doc, const char* listName) {
    // The declaration is appended before the root because nodes are saved in document order and
    // XML requires it first.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child("Information");
    root.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
    root.append_attribute("xmlns:xsd").set_value("http://www.w3.org/2001/XMLSchema");
    return root.append_child(listName);
}

std::string ToText(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // A member is not moved implicitly on return, so the explicit move avoids copying the whole
    // text.
    return std::move(writer.out);
}

pugi::xml_node ParseList(pugi::xml_document& doc, std::string_view text, const char* listName,
                         std::string& why) {
    // load_buffer works on its own copy, so the text may go away while doc is still in use.
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        why = std::string("not well-formed XML (") + result.description() + " at byte " +
              std::to_string(result.offset) + ")";
        return {};
    }
    pugi::xml_node root = doc.document_element();
    // An empty node's name is "", never null, so the comparison also holds when there is no root
    // element.
    if (std::strcmp(root.name(), "Information") != 0) {
        why = std::string("root element is \"") + root.name() + "\", not \"Information\"";
        return {};
    }
    pugi::xml_node list = root.child(listName);
    if (!list) {
        why = std::string("no \"") + listName + "\" list";
        return {};
    }
    return list;
}

void AppendInt(pugi::xml_node& node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// Skipping an absent value keeps it absent after a reload, instead of turning it into an empty
// string.
void AppendString(pugi::xml_node& node, const char* name, const std::optional<std::string>& value) {
    if (value) node.append_attribute(name).set_value(value->c_str());
}

std::optional<int> IntAttribute(const pugi::xml_node& node, const char* name, int fallback) {
    pugi::xml_attribute attr = node.attribute(name);
    // Only a missing attribute gets the fallback. An empty one, such as game_level="", reaches
    // ParseInt and gives nullopt.
    if (!attr) return fallback;
    return record_text::ParseInt(attr.value());
}

// Lets a caller that got nullopt from IntAttribute tell an oversized number from text that is no
// number. One oversized attribute is enough for true, whatever the others hold.
bool AnyIntOutOfRange(const pugi::xml_node& node, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (pugi::xml_attribute attr = node.attribute(name); attr && record_text::IsOutOfRangeInt(attr.value()))
            return true;
    return false;
}

void LogRecord(const char* list, size_t index, const std::string& what) {
    engine::log::warning(kTag, std::string(list) + " record " + std::to_string(index) + ": " + what);
}

std::optional<std::string> StringAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return std::nullopt;
    return std::string(attr.value());
}

} // namespace game::record_xml
