#pragma once
// The preference store: a persistent key-value table (int, float, string) on SQLite.
// Every write is committed (WAL, synchronous=FULL) before the call returns.
// A read of a key stored with another type returns the default and logs.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
public:
    // Writes that belong together (an amount and its check value, a price paid and the car it
    // bought). Committed by Prefs::commit as one transaction: after a crash, a power cut or a
    // full disk the store holds all of them or none.
    class Batch {
    public:
        Batch& setInt(const std::string& key, int value);
        Batch& setFloat(const std::string& key, float value);
        Batch& setString(const std::string& key, const std::string& value);
        // Appends the writes of another batch, in order.
        Batch& add(const Batch& other);
        bool empty() const { return writes_.empty(); }
        size_t size() const { return writes_.size(); }

        struct Write {
            std::string key;
            std::variant<int, float, std::string> value;
        };
        const std::vector<Write>& writes() const { return writes_; }

    private:
        std::vector<Write> writes_;
    };

    // Opens the store in the file at dbPath, creating it. A file that is not a database or
    // fails its integrity check is moved aside (never over an earlier damaged copy) and
    // replaced by a fresh store. A store that is locked, on a full disk or failing to read is
    // left as it is: after a short wait the calls below act on an in-memory table, so play
    // goes on without saving, and false is returned.
    static bool open(const std::string& dbPath);
    static void close();
    static bool isOpen();
    // Why progress is not being saved in this run (the open failed); empty when it is.
    static std::string notSavingReason();

    static bool hasKey(const std::string& key);
    static int getInt(const std::string& key, int defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
    // A key's value whatever its type, for checks that compare it with a text (player
    // scripts): an int in decimal, a float in a form that reads back to the same float, a
    // string as stored. Nullopt when the key is absent.
    struct Stored {
        enum class Type { Int, Float, String } type = Type::Int;
        std::string text;
    };
    static std::optional<Stored> stored(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();

    // Stores every write of the batch in one transaction. False (logged) when the store
    // refused it; nothing of the batch is stored then.
    static bool commit(const Batch& batch);

    // Test hook: called at each step of a commit ("begin", "write" per row, "commit" once it
    // is durable), so a test can stop the process at any of them. Empty to remove.
    static void setStepHook(std::function<void(const char* step)> hook);
};

} // namespace engine
