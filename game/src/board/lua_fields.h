#pragma once

#include <string>

namespace QV {
class LuaScript2;
}

// Field readers on the script's current table (globals at depth 0). Numbers
// and numeric strings count; booleans and other values read as missing and
// leave the value untouched.
bool readIntField(QV::LuaScript2& script, const char* name, int* value);
bool readFloatField(QV::LuaScript2& script, const char* name, float* value);
// A field that is there but no number (nor numeric string): its value as
// text in `shown`, for a report naming the key; false for numbers and nil.
bool isWrongTypedNumber(QV::LuaScript2& script, const char* name, std::string* shown);
// A numeric flag: non-zero is true.
bool readFlagField(QV::LuaScript2& script, const char* name, bool* value);
// Strings, and numbers in their string form.
bool readStringField(QV::LuaScript2& script, const char* name, std::string* value);
