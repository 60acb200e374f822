#pragma once
// The analytics service behind Analytics2: named custom events with a few parameters. The game
// never waits for it and never reads a result back.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class AppendLog;
}

namespace game {

using EventValue = std::variant<std::string, int, bool>;
// Parameters keep the order they were added in.
using EventParams = std::vector<std::pair<std::string, EventValue>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CustomEvent(const std::string& name, const EventParams& params, double gameTime) = 0;
};

// The local service: one JSON object a line in a file of the data folder, written off the
// frame's thread and kept under a size cap. Nothing leaves the machine.
//   {"event":"SelectLevel","params":{"gameMode":4,"gameLevel":1,"gameLane":2},"time":12.5,"install":"…"}
// Texts that are not valid UTF-8 have the bad bytes replaced, so every line stays valid JSON.
class LocalAnalyticsSink final : public AnalyticsService {
public:
    LocalAnalyticsSink(const std::string& path, size_t capBytes, std::string installId);
    ~LocalAnalyticsSink() override;
    void CustomEvent(const std::string& name, const EventParams& params, double gameTime) override;
    void Flush();

    // The line written for one event (tests and the benchmark read it).
    static std::string FormatLine(const std::string& name, const EventParams& params, double gameTime,
                                  const std::string& installId);

    // The id of this installation: 32 hex digits kept in `path`, made on first need. A file that
    // is missing or holds anything else gets a fresh id.
    static std::string InstallId(const std::string& path);

private:
    std::unique_ptr<engine::AppendLog> log_;
    std::string installId_;
};

} // namespace game
