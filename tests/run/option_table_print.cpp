// Prints the program's table of options as JSON, for the check of the page's parameters
// against it (page_parameters_test.js).
#include <cstdio>
#include <string>
#include <vector>

#include "run/command_line.h"

// Maps each ValueKind to its enumerator's name as the JSON "kind" field; a value the switch does
// not list falls out of it to "?".
static const char* kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::none: return "none";
    case ValueKind::number: return "number";
    case ValueKind::name: return "name";
    case ValueKind::videoFile: return "videoFile";
    case ValueKind::keyHold: return "keyHold";
    case ValueKind::frameFile: return "frameFile";
    case ValueKind::frameRange: return "frameRange";
    case ValueKind::speed: return "speed";
    }
    return "?";
}

// A JSON string; the table holds no control characters.
static std::string quoted(const std::string& text)
{
    // Escapes only the double quote and the backslash, each with a backslash before it, so a"b
    // comes out as "a\"b" with its surrounding quotes.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

static std::string names(const std::vector<const char*>& list)
{
    std::string out = "[";
    for (const char* name : list) {
        // A comma is written only once something follows the opening bracket, so {"a","b"} gives
        // ["a","b"] and an empty list gives [].
        if (out.size() > 1) out += ',';
        out += quoted(name);
    }
    out += ']';
    return out;
}

int main()
{
    std::printf("[\n");
    // Every object but the first is preceded by a comma, so the output is one JSON array with one
    // rule per line.
    bool first = true;
    for (const OptionRule& rule : optionTable()) {
        std::vector<const char*> excluded;
        // Only the option name of each Exclusion is printed; the rest of the record stays out of
        // the JSON.
        for (const Exclusion& exclusion : rule.excludes) excluded.push_back(exclusion.option);
        // Numbers as strings: 2^63 - 1 is past what a JavaScript number holds exactly.
        std::printf("%s{\"name\":%s,\"kind\":\"%s\",\"first\":\"%lld\",\"last\":\"%lld\",\"plain\":\"%lld\","
                    "\"repeatable\":%s,\"needsWindow\":%s,\"excludes\":%s,\"onlyWith\":%s,\"needsOneOf\":%s,\"form\":%s}\n",
                    first ? "" : ",", quoted(rule.name).c_str(), kindName(rule.kind), static_cast<long long>(rule.first),
                    static_cast<long long>(rule.last), static_cast<long long>(rule.plain), rule.repeatable ? "true" : "false",
                    rule.needsWindow ? "true" : "false", names(excluded).c_str(), names(rule.onlyWith).c_str(),
                    names(rule.needsOneOf).c_str(), quoted(valueForm(rule)).c_str());
        first = false;
    }
    std::printf("]\n");
    return 0;
}
