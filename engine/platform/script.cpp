/*
 * Parses a player script, one step per line, into a list of ScriptStep without running any of it.
 * Each line is cut into tokens, an optional if-active guard is taken off the front, the step's
 * name is looked up in the table of forms, and the argument count is checked before parseArgs
 * converts the words. That order matters, because parseArgs indexes its arguments without
 * checking. The first bad line ends the parse with a message that gives file, line number, reason
 * and, for argument errors, the usage.
 */
#include "engine/platform/script.h"

#include "engine/storage/files.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <map>
#include <sstream>

namespace engine {

namespace {

struct Token {
    std::string text;
    // Kept because quotes change the meaning: a bare 5 is an int and a quoted one is text, and
    // keywords such as true or absent count only when bare.
    bool quoted = false;
};

// Splits a line into bare words and quoted texts; a `#` that begins a word starts a comment.
// `end` is where the step's text ends (before the comment).
bool tokenize(const std::string& line, std::vector<Token>& out, size_t& end, std::string& error) {
    size_t i = 0;
    end = line.size();
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') { end = i; break; }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') { closed = true; break; }
                // Only an escaped quote or backslash loses its backslash; before another
                // character, as in \n, the backslash stays in the text.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                t.text += q;
            }
            if (!closed) { error = "a quoted text is left open"; return false; }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        // A closing quote ends the token even with no blank after it, so "a"b gives two tokens. A
        // # inside a bare word, as in a#b, belongs to the word.
        out.push_back(std::move(t));
    }
    return true;
}

// Accepts a bare word only when strtod consumes all of it, so 2s is refused, as are inf and nan.
// The check after the conversion is for values such as 1e39, which fit a double but not a float.
bool number(const Token& t, float& out) {
    if (t.quoted || t.text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = float(v);
    return std::isfinite(out);
}

bool integer(const Token& t, int& out) {
    if (t.quoted || t.text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.text.c_str(), &end, 10);
    // long can be wider than int, so the int range is checked separately from errno.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// The order of the attempts decides the type. An integer is tried before a float, so 5 becomes an
// int and 5.0 a float, while 3000000000 is too big for an int and ends up a float. A bare word
// that fits none of these is an error, so text must be quoted.
bool argument(const Token& t, Value& out) {
    if (t.quoted) { out = t.text; return true; }
    if (t.text == "true") { out = true; return true; }
    if (t.text == "false") { out = false; return true; }
    int i = 0;
    if (integer(t, i)) { out = i; return true; }
    float f = 0;
    if (number(t, f)) { out = f; return true; }
    return false;
}

using Kind = ScriptStep::Kind;

// The counts leave out the step's own name and any if-active prefix.
struct StepForm {
    Kind kind;
    size_t minArgs, maxArgs;
    const char* usage;
};

const std::map<std::string, StepForm>& forms() {
    // Each row asks for at least one argument, and parseArgs relies on it by reading a[0] at once.
    // A step without arguments would need a change there, and a new row usually needs a case in
    // its switch.
    static const std::map<std::string, StepForm> table = {
        {"wait", {Kind::Wait, 1, 1, "wait S"}},
        {"wait-scene", {Kind::WaitScene, 1, 2, "wait-scene NAME [S]"}},
        {"wait-active", {Kind::WaitActive, 1, 2, "wait-active PATH [S]"}},
        {"press", {Kind::Press, 1, 2, "press METHOD [ARG]"}},
        {"tap", {Kind::Tap, 2, 2, "tap X Y"}},
        {"drag", {Kind::Drag, 4, 4, "drag TARGET DX DY S"}},
        {"key", {Kind::Key, 1, 1, "key NAME"}},
        {"hold", {Kind::Hold, 2, 2, "hold NAME S"}},
        {"expect-scene", {Kind::ExpectScene, 1, 1, "expect-scene NAME"}},
        {"expect-active", {Kind::ExpectActive, 1, 1, "expect-active PATH"}},
        {"expect-inactive", {Kind::ExpectInactive, 1, 1, "expect-inactive PATH"}},
        {"expect-text", {Kind::ExpectText, 2, 2, "expect-text PATH TEXT"}},
        {"expect-pref", {Kind::ExpectPref, 2, 2, "expect-pref KEY VALUE"}},
        {"screenshot", {Kind::Screenshot, 1, 1, "screenshot FILE"}},
        {"autopilot", {Kind::Autopilot, 1, 1, "autopilot on|off"}},
    };
    return table;
}

// Fills `step` from the words after the step's name; false with `error` on a bad argument.
bool parseArgs(const StepForm& form, const std::vector<Token>& a, ScriptStep& step, std::string& error) {
    // Zero seconds is allowed, negative is not.
    auto seconds = [&](const Token& t, float& out) {
        if (!number(t, out) || out < 0) {
            error = "'" + t.text + "' is not a number of seconds";
            return false;
        }
        return true;
    };
    auto coordinate = [&](const Token& t, float& out) {
        if (!number(t, out)) {
            error = "'" + t.text + "' is not a number";
            return false;
        }
        return true;
    };
    // An empty text can be a value to expect, so these two kinds let it through; elsewhere a
    // quoted "" is refused.
    for (const Token& t : a)
        if (t.text.empty() && form.kind != Kind::ExpectText && form.kind != Kind::ExpectPref) {
            error = "an empty argument";
            return false;
        }
    // The first argument is taken as the name up front; the kinds whose first argument is a number
    // or a switch clear it again.
    step.name = a[0].text;
    switch (form.kind) {
    case Kind::Wait:
        step.name.clear();
        return seconds(a[0], step.seconds);
    case Kind::WaitScene:
    case Kind::WaitActive:
        // The time limit in seconds when the script gives none.
        step.seconds = 10;
        return a.size() < 2 || seconds(a[1], step.seconds);
    case Kind::Press:
        if (a[0].quoted) { error = "a method name is a bare word"; return false; }
        if (a.size() == 2 && !argument(a[1], step.argument)) {
            error = "'" + a[1].text + "' is not an int, a float, true/false or a quoted text";
            return false;
        }
        return true;
    case Kind::Tap:
        step.name.clear();
        return coordinate(a[0], step.x) && coordinate(a[1], step.y);
    case Kind::Drag:
        return coordinate(a[1], step.x) && coordinate(a[2], step.y) && seconds(a[3], step.seconds);
    case Kind::Key:
    case Kind::Hold:
        step.key = scriptKey(a[0].text);
        // Key::Count is what scriptKey returns for a name it does not know.
        if (a[0].quoted || step.key == Key::Count) {
            error = "unknown key '" + a[0].text + "' (keys: Up, Down, Left, Right, Escape, C, Space, P)";
            return false;
        }
        return form.kind == Kind::Key || seconds(a[1], step.seconds);
    case Kind::ExpectText:
        step.text = a[1].text;
        return true;
    case Kind::ExpectPref:
        step.text = a[1].text;
        // Bare absent sets the flag, while a quoted "absent" expects that very text as the value.
        step.absent = !a[1].quoted && a[1].text == "absent";
        return true;
    case Kind::Autopilot:
        if (a[0].quoted || (a[0].text != "on" && a[0].text != "off")) {
            error = "autopilot takes on or off, not '" + a[0].text + "'";
            return false;
        }
        step.on = a[0].text == "on";
        step.name.clear();
        return true;
    // The remaining kinds need nothing beyond the name set above.
    default:
        return true;
    }
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    // The first test covers a blank string, where both searches return npos and the length would
    // be meaningless.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

// Names are case-sensitive, and several keys have two spellings, one for the key and one for its
// action: Space and Fire give the same Key.
Key scriptKey(const std::string& name) {
    static const std::map<std::string, Key> keys = {
        {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
        {"Escape", Key::Back}, {"Back", Key::Back}, {"C", Key::Camera}, {"Camera", Key::Camera},
        {"Space", Key::Fire}, {"Fire", Key::Fire}, {"P", Key::Pause}, {"Pause", Key::Pause},
    };
    auto it = keys.find(name);
    return it == keys.end() ? Key::Count : it->second;
}

bool parseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    // Clears what the caller passed in. After a failure, out holds the steps parsed before the bad
    // line, so it is complete only when the result is true.
    out = Script{};
    out.file = file;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, which keeps the numbers in messages equal to those in
        // the file.
        ++lineNo;
        std::vector<Token> tokens;
        size_t end = 0;
        std::string what;
        auto fail = [&](const std::string& message) {
            error = file + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        };
        if (!tokenize(line, tokens, end, what)) return fail(what);
        if (tokens.empty()) continue;
        if (tokens[0].quoted) return fail("a step begins with its name, not a quoted text");
        std::string guard;
        if (tokens[0].text == "if-active") {
            // Three tokens are the least that makes tokens[2] readable below, and an empty path is
            // refused because an empty guard stands for no guard.
            if (tokens.size() < 3 || tokens[1].text.empty()) return fail("missing argument: if-active PATH STEP");
            if (tokens[2].quoted || tokens[2].text == "if-active") return fail("if-active takes one step after its PATH");
            guard = tokens[1].text;
            // Drops the guard so the rest parses like a plain step: if-active Menu/Ok press Go
            // leaves press Go, with guard Menu/Ok.
            tokens.erase(tokens.begin(), tokens.begin() + 2);
        }
        auto form = forms().find(tokens[0].text);
        if (form == forms().end()) return fail("unknown step '" + tokens[0].text + "'");
        const StepForm& f = form->second;
        const std::vector<Token> args(tokens.begin() + 1, tokens.end());
        if (args.size() < f.minArgs) return fail("missing argument: " + std::string(f.usage));
        if (args.size() > f.maxArgs) return fail("too many arguments: " + std::string(f.usage));
        ScriptStep step;
        step.kind = f.kind;
        step.line = lineNo;
        // Cut from the raw line, so it keeps the quotes and the if-active prefix but not the
        // comment.
        step.source = trimmed(line.substr(0, end));
        step.onlyIfActive = guard;
        if (!parseArgs(f, args, step, what)) return fail(what + " (" + f.usage + ")");
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool loadScript(const std::string& path, Script& out, std::string& error) {
    auto text = files::read(path);
    if (!text) {
        error = path + ": cannot read the script";
        return false;
    }
    // The path doubles as the file name that begins each parse error.
    return parseScript(*text, path, out, error);
}

} // namespace engine
