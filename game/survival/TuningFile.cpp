/*
 * Reads values out of a JSON tuning file and stops with an exception at the first one that breaks
 * a rule. The readers go through member, which finds the key, and then check type and range;
 * groundPoint instead takes the value itself. Callers pass along `where`, the path walked so far,
 * so that a message can read "survival/run.json: goals[2].count is missing".
 */
#include "game/survival/TuningFile.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/scene/Content.h"

namespace wt {

namespace {

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string limitText(float min) {
  std::ostringstream out;
  out << min;
  return out.str();
}

}  // namespace

std::string tuningPath(const std::string& where, const std::string& key) {
  return where.empty() ? key : where + "." + key;
}

std::string tuningPath(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

TuningFile::TuningFile(Content& content, std::string path) : path_(std::move(path)) {
  root_ = content.json(path_);  // names the file when missing or unreadable
  if (!root_->is_object()) fail("", "the file must hold one object");
}

// Always throws, which is why the readers go on after a check as if it had passed.
void TuningFile::fail(const std::string& where, const std::string& what) const {
  throw std::runtime_error(path_ + ": " + (where.empty() ? "" : where + " ") + what);
}

// Returns a reference into the parsed document, not a copy, so it must not be used after that
// document is gone.
const nlohmann::json& TuningFile::member(const nlohmann::json& in, const std::string& where, const char* key) const {
  if (!in.is_object()) fail(where, "must be an object");
  const auto it = in.find(key);
  if (it == in.end()) fail(tuningPath(where, key), "is missing");
  return *it;
}

float TuningFile::number(const nlohmann::json& in, const std::string& where, const char* key, float min) const {
  const nlohmann::json& v = member(in, where, key);
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min)
    fail(tuningPath(where, key), "must be a number >= " + limitText(min));
  return v.get<float>();
}

float TuningFile::numberOr(const nlohmann::json& in, const std::string& where, const char* key, float min,
                           float fallback) const {
  // The fallback stands in for a missing key only. A key that is there with a wrong value still
  // fails, and so does an `in` that is no object, through member.
  if (in.is_object() && !in.contains(key)) return fallback;
  return number(in, where, key, min);
}

int TuningFile::count(const nlohmann::json& in, const std::string& where, const char* key) const {
  const nlohmann::json& v = member(in, where, key);
  // 3.0 is refused, as JSON keeps it as a floating-point number. The range is checked as long
  // long, before the value is narrowed to int.
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
    fail(tuningPath(where, key), "must be a whole number from 0 to 1000");
  return v.get<int>();
}

std::string TuningFile::text(const nlohmann::json& in, const std::string& where, const char* key) const {
  const nlohmann::json& v = member(in, where, key);
  if (!v.is_string() || v.get<std::string>().empty()) fail(tuningPath(where, key), "must be a text");
  return v.get<std::string>();
}

glm::vec2 TuningFile::groundPoint(const nlohmann::json& v, const std::string& where) const {
  // The size is checked before the elements are touched, so a short list fails with the message
  // instead of being read past its end.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
      !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
    fail(where, "must be a ground point [x, z]");
  return {v[0].get<float>(), v[1].get<float>()};
}

// Only the list itself is checked; it may be empty, and its elements are left to the caller.
const nlohmann::json& TuningFile::list(const nlohmann::json& in, const std::string& where, const char* key) const {
  const nlohmann::json& v = member(in, where, key);
  if (!v.is_array()) fail(tuningPath(where, key), "must be a list");
  return v;
}

const nlohmann::json& TuningFile::object(const nlohmann::json& in, const std::string& where, const char* key) const {
  const nlohmann::json& v = member(in, where, key);
  if (!v.is_object()) fail(tuningPath(where, key), "must be an object");
  return v;
}

}  // namespace wt
