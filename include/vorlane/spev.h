// The global class SpEv: small conveniences for the host application's own code. Its
// functions are called without creating an object (vorlane::SpEv::TextRead(...)); the class
// holds no state.
//
// Files. Text is written and read as the bytes it holds (UTF-8), with nothing added.
//   Text file: the text exactly as passed, no line end after the last character.
//   List file: one line per item from index 0, prefix + item + suffix, each line ended by
//   CR LF. Reading ends a line at CR LF or at a lone CR (a lone LF stays in the line); a last
//   line without a line end is read as well; an empty line is an empty item.
//
// Failures. Every function but FileExists runs under the library's error trap: a failure is
// reported by the library's error handler (object "SpEv", kind "Klassenmodul", the function's
// name) and the function returns what it has so far; with Error::SilentError on, the failing
// step is skipped instead. No failure reaches the caller as an exception.
//
// Threads: like every call of the library, these belong to the thread that used the library
// first; from another thread a call does nothing, reports error 5 and returns empty text,
// false, styleClassic or mouseNone.
#pragma once

#include <string>

namespace vorlane {

enum cActiveXPTheme {
  styleBlue = 1,     // colour scheme "NormalColor"
  styleSilver = 2,   // "Metallic"
  styleOlive = 3,    // "HomeStead"
  styleClassic = 4,  // anything else, or no scheme set
};

enum cMouseButton {
  mouseNone = 0,
  mouseLeft = 1,
  mouseRight = 2,
  mouseMiddle = 3,
};

// A list control of the host as ListSave and ListRead see it. The library's own list boxes
// are adapted to it; a host may implement it over any list it keeps.
class List {
 public:
  virtual ~List() = default;
  virtual int ListCount() const = 0;
  virtual std::string Item(int index) const = 0;  // index from 0
  virtual void AddItem(std::string text) = 0;     // appends
};

class SpEv {
 public:
  // The whole file; empty text when it cannot be read (after a report).
  static std::string TextRead(const std::string& Filename);
  // Replaces the file (or creates it) with the text, without a line end: a crash or a full
  // disk leaves the old file or the new one, whole.
  static void TextSave(const std::string& Filename, const std::string& Text);
  // Starts playing a wave file and returns at once; a new sound cuts off the one playing; a
  // file that cannot be played stays silent.
  static void PlayMusic(const std::string& Filename);
  // Saves all items, however many. The items are gathered before the file is opened, so a
  // list that fails to answer leaves the file as it was.
  static void ListSave(const List& list, const std::string& Filename,
                       const std::string& TextBeforeListText = {},
                       const std::string& TextAfterListText = {});
  // Appends one item per line of the file; the list is not emptied first.
  static void ListRead(List& list, const std::string& Filename);
  // True when a file or folder of that name exists; the last part of the path may hold the
  // wildcards "*" and "?" (true when anything matches). Names compare as the file system
  // does (with regard to case). No error trap, no report.
  static bool FileExists(const std::string& sFile);
  // The desktop's colour scheme: the value "ColorScheme" of HKEY_CURRENT_USER\Software\Vorlane
  // in the per-user settings store ("NormalColor", "Metallic", "HomeStead", exactly).
  static cActiveXPTheme ActiveXPTheme();
  // The first of left, right, middle that is down or was pressed since the last query.
  static cMouseButton MouseButtonPressed();
};

}  // namespace vorlane
