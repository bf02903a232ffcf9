/*
 * Keeps typed values in a hash map and moves them to and from one file. The getters and setters
 * touch only that map. load() reads the text through readWholeFile() and decodes it before filling
 * the map, while save() encodes the sorted entries and hands them to replaceFileDurably().
 * Failures on both paths end as text passed to report() instead of an exception for the caller.
 */
#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "engine/prefs/PrefsFormat.h"
#include "engine/prefs/SafeFile.h"

namespace wt {

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {}

// get_if gives null for another alternative, so a wrong type looks just like an absent key. The
// pointer leads into values_ and must not be kept past a change to that key or a clear.
template <class T>
const T* PrefsStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// Assigning through the iterator means a std::string is built for the key only when it is new.
template <class T>
void PrefsStore::set(std::string_view key, T&& value) {
  if (const auto it = values_.find(key); it != values_.end()) {
    it->second = std::forward<T>(value);
  } else {
    values_.emplace(std::string(key), std::forward<T>(value));
  }
}

int PrefsStore::getInt(std::string_view key, int def) const {
  const int* v = find<int>(key);
  return v ? *v : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
  const float* v = find<float>(key);
  return v ? *v : def;
}

std::string PrefsStore::getText(std::string_view key, std::string def) const {
  const std::string* v = find<std::string>(key);
  return v ? *v : def;
}

void PrefsStore::setInt(std::string_view key, int value) { set(key, value); }
void PrefsStore::setFloat(std::string_view key, float value) { set(key, value); }
void PrefsStore::setText(std::string_view key, std::string value) { set(key, std::move(value)); }

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::deleteKey(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  // The map's order is unspecified, so sorting is what gives equal contents the same order on each
  // save. Keys are unique, so no ties arise.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::optional<PrefsStore::Entry> PrefsStore::entry(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return Entry{it->first, it->second};
}

void PrefsStore::load() {
  values_.clear();
  try {
    loadFile();
  } catch (const std::exception& e) {
    // The exception may come halfway through the insert loop, so what was already added is
    // dropped.
    values_.clear();
    report(std::string("progress store not loaded: ") + e.what());
  }
}

void PrefsStore::loadFile() {
  removeStaleTemporaries(file_);
  std::string text;
  switch (readWholeFile(file_, text)) {
    case ReadResult::Missing: return;
    // On Failed, text holds the reason rather than file contents.
    case ReadResult::Failed: setAside(text); return;
    case ReadResult::Ok: break;
  }
  // Decoding goes to a separate list, so a text rejected midway leaves nothing in values_.
  std::vector<Entry> decoded;
  if (std::string problem = decodePrefs(text, decoded); !problem.empty()) {
    setAside(problem);
    return;
  }
  values_.reserve(decoded.size());
  for (auto& e : decoded) values_.insert_or_assign(std::move(e.key), std::move(e.value));
}

void PrefsStore::setAside(const std::string& reason) {
  std::string error;
  // Once renamed, the unreadable file is out of the way of the next save(), which would otherwise
  // replace it.
  const std::filesystem::path movedTo = wt::moveAside(file_, ".unreadable-", error);
  if (movedTo.empty()) {
    report("progress store " + file_.string() + " unreadable and not moved aside (" + error + "): " + reason);
  } else {
    report("progress store unreadable, moved aside to " + movedTo.string() + ": " + reason);
  }
}

bool PrefsStore::save() {
  std::string problem;
  try {
    problem = replaceFileDurably(file_, encodePrefs(entries()), beforeReplace);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // A folder that stays read-only fails every save: one line when saving stops working, one when it works again.
  if (!problem.empty()) {
    if (!saveFailing_) report("progress store not saved: " + problem + " (further failures are not reported)");
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) report("progress store saved again to " + file_.string());
  saveFailing_ = false;
  if (onSaved) onSaved();
  return true;
}

void PrefsStore::report(const std::string& text) const {
  if (onReport) {
    onReport(text);
  } else {
    std::cerr << "wildtrails: " << text << "\n";
  }
}

}  // namespace wt
