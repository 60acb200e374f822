#pragma once
// The preference store: a persistent key-value table (int, float, string) on SQLite.
// Every write is committed (WAL, synchronous=FULL) before the call returns.
// A read of a key stored with another type returns the default and logs.
#include <string>

namespace engine {

class Prefs {
public:
    // Opens the store in the file at dbPath, creating it. A damaged or locked database is
    // reported and replaced by a fresh one. Returns false only when no store could be had;
    // the calls below then act on an in-memory table so play goes on.
    static bool open(const std::string& dbPath);
    static void close();
    static bool isOpen();

    static bool hasKey(const std::string& key);
    static int getInt(const std::string& key, int defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
    static void deleteKey(const std::string& key);
    static void deleteAll();
};

} // namespace engine
