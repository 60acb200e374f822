#include "game/progress/record_xml.h"

#include "game/progress/record_text.h"

#include <cstring>

namespace game::record_xml {
namespace {

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

} // namespace

pugi::xml_node NewDocument(pugi::xml_document& doc, const char* listName) {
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
    return std::move(writer.out);
}

pugi::xml_node ParseList(pugi::xml_document& doc, std::string_view text, const char* listName,
                         std::string& why) {
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        why = std::string("not well-formed XML (") + result.description() + " at byte " +
              std::to_string(result.offset) + ")";
        return {};
    }
    pugi::xml_node root = doc.document_element();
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

std::optional<int> IntAttribute(const pugi::xml_node& node, const char* name, int fallback) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return fallback;
    return record_text::ParseInt(attr.value());
}

std::optional<std::string> StringAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return std::nullopt;
    return std::string(attr.value());
}

} // namespace game::record_xml
