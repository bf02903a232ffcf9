#pragma once
// The progress store: integer, float and text values under string keys, read and written in
// memory and put on disk only by save(), which leaves either the old or the new file, never a torn one.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace wt {

class PrefsStore {
 public:
  enum class Type { Int, Float, Text };  // in the order of Value's alternatives
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
    Type type() const { return static_cast<Type>(value.index()); }
  };

  explicit PrefsStore(std::filesystem::path file);

  // Replaces the contents with the file's; a missing file means an empty store. An unreadable file
  // is moved aside and reported, and the store starts empty. Never throws.
  void load();
  // Returns false when the file could not be written; never throws. The first failure is reported,
  // and the first success after failures.
  bool save();

  // An absent key, or one stored with another type, reads as `def`.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  std::string getText(std::string_view key, std::string def = {}) const;

  // Setting a key that holds another type replaces its type.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setText(std::string_view key, std::string value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);

  std::vector<Entry> entries() const;  // sorted by key
  std::optional<Entry> entry(std::string_view key) const;

  const std::filesystem::path& file() const { return file_; }

  // A problem worth one log line (unreadable file moved aside, failed save). Unset: stderr.
  std::function<void(const std::string&)> onReport;
  // After every successful save.
  // Runs inside save() with the new file written beside the old one, just before it replaces it
  // (lets a test stop a saver at exactly that moment).
  std::function<void()> beforeReplace;
  std::function<void()> onSaved;

 private:
  // Transparent hashing so that a lookup with a literal or a string_view does not build a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  template <class T>
  const T* find(std::string_view key) const;
  template <class T>
  void set(std::string_view key, T&& value);

  void loadFile();
  void setAside(const std::string& reason);
  void report(const std::string& text) const;

  std::filesystem::path file_;
  Map values_;
  bool saveFailing_ = false;
};

}  // namespace wt
