/*
 * Writes each event as one compact JSON line to an append log, with the installation's id on every
 * line. InstallId reads or makes that id beforehand, and the constructor takes it as a plain
 * string.
 */
#include "game/services/analytics_service.h"

#include "engine/core/log.h"
#include "engine/storage/append_log.h"
#include "engine/storage/files.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <random>

namespace game {

LocalAnalyticsSink::LocalAnalyticsSink(const std::string& path, size_t capBytes, std::string installId)
    : log_(std::make_unique<engine::AppendLog>(path, capBytes)), installId_(std::move(installId)) {}

// Defined here, where AppendLog is a complete type: unique_ptr needs that to delete it, and the
// header only declares the class.
LocalAnalyticsSink::~LocalAnalyticsSink() = default;

std::string LocalAnalyticsSink::FormatLine(const std::string& name, const EventParams& params, double gameTime,
                                           const std::string& installId) {
    nlohmann::ordered_json line;
    line["event"] = name;
    // Starting from an empty object makes an event without parameters give {} and not null. A
    // repeated key keeps its first place and takes the last value.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&values, &key](const auto& v) { values[key] = v; }, value);
    line["params"] = std::move(values);
    line["time"] = gameTime;
    line["install"] = installId;
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsSink::CustomEvent(const std::string& name, const EventParams& params, double gameTime) {
    log_->append(FormatLine(name, params, gameTime, installId_));
}

void LocalAnalyticsSink::Flush() { log_->flush(); }

std::string LocalAnalyticsSink::InstallId(const std::string& path) {
    auto isId = [](const std::string& text) {
        if (text.size() != 32) return false;
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (engine::files::exists(path))
        if (auto stored = engine::files::read(path)) {
            // The id is written with a newline after it, so the 33 characters read back have to be
            // trimmed to 32 before the check.
            std::string id = *stored;
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
            if (isId(id)) return id;
            engine::log::warning("ANALYTICS", path + " holds no install id; making a new one");
        }
    std::random_device device;
    std::string id;
    static const char* hex = "0123456789abcdef";
    // Each digit carries 4 random bits, 128 in all.
    for (int i = 0; i < 32; ++i) id += hex[device() % 16];
    engine::files::writeAtomic(path, id + "\n");
    return id;
}

} // namespace game
