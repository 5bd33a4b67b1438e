// vlMsgInput: a message box with a title, an icon, a text, one to three buttons, a sound and
// a colour scheme. The text may carry tags that put check boxes, option buttons, one-line
// text fields and counters into the message:
//
//   vorlane::vlMsgInput box;
//   box.TimerEvent = [&](const std::string& name, double value) {
//     if (name == "t" && value == 0) box.CloseBox(vorlane::cMICancel);
//   };
//   auto result = box.Show({.sText = "Weiter? <Obj Check Name='nie' Value='0'> nicht mehr
//   fragen\r\n"
//                                    "Noch <Timer Name='t' Start='10' Interval='1000' Event='-1'>
//                                    s",
//                           .sTitle = "Frage", .eButtons = vorlane::cMIYesNo});
//   bool never = box.GetCheckValue("nie");
//
// Element tags:  <Obj Check Name='n' Value='0|1'>   <Obj Option Name='n' Value='0|1'>
//                <Obj Text Name='n' Value='text' Width='px' Height='px|0' Align='0|1|2'>
// Counter tags:  <Timer Name='n' Start='10' Interval='ms' Event='step'>
// CR LF breaks a line.
//
// In a program with its own window and loop, the box belongs to the program's window and the
// program's loop runs on while the box waits (see vorlane/events.h):
//
//   vorlane::SetIdleHandler([] { while (g_main_context_iteration(nullptr, FALSE)) {} });
//   box.Show({.sText = "Speichern?", .eButtons = vorlane::cMIYesNo,
//             .parent = GDK_WINDOW_XID(gtk_widget_get_window(window))});
//
// Threads: a vlMsgInput and every call of the library belong to the thread that used the
// library first (the program's user-interface thread). A call from another thread changes
// nothing, reports error 5 ("Unzulässiger Prozeduraufruf oder ungültiges Argument") through
// the error handler and returns 0, false or empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlane/events.h"
#include "vorlane/types.h"

namespace vorlane {

enum cMIButtons : std::int32_t {
  cMIOKOnly = 0,
  cMIOKCancel = 1,
  cMICancelRetryIgnore = 2,
  cMIYesNoCancel = 3,
  cMIYesNo = 4,
  cMIRetryCancel = 5,
};
enum cMIButtonDef : std::int32_t { cMIDefFirst = 0, cMIDefSecond = 256, cMIDefThird = 512 };
enum cMIButtonEsc : std::int32_t { cMIEscFirst = 0, cMIEscSecond = 256, cMIEscThird = 512 };
enum cMIIcons : std::int32_t {
  cMINone = 0,
  cMICritical = 16,
  cMIQuestion = 32,
  cMIExclamation = 48,
  cMIInformation = 64,
  cMIOwn = 128,
};
enum cMIResults : std::int32_t {
  cMIOK = 1,
  cMICancel = 2,
  cMIAbort = 3,
  cMIRetry = 4,
  cMIIgnore = 5,
  cMIYes = 6,
  cMINo = 7,
};

// The optional arguments of Show. An argument left out falls back as the control's
// properties say: sText and sTitle on Text and Title, oIcon (used only with cMIOwn) on Icon,
// an empty eSound on Sound; the enumerations on 0.
struct ShowArgs {
  std::optional<std::string> sText;
  std::optional<std::string> sTitle;
  std::int32_t eButtons = cMIOKOnly;
  std::int32_t eButtonDef = cMIDefFirst;
  std::int32_t eButtonEsc = cMIEscFirst;
  std::int32_t eIcons = cMINone;
  PictureRef oIcon;
  std::string eSound;
  // The program's window the box belongs to: an X11 window id, or ParentFromSdl(window). The
  // box stays above it and is centred over it. 0: none (centred on the screen).
  std::uint64_t parent = 0;
  // Own captions of the shown buttons, in order (CB1, CB2, CB3); an entry left out or empty
  // keeps the set's caption, the results stay the set's. "&" marks a caption's access key
  // (without one it is the first character). The buttons stay as wide as "Wiederholen" and
  // grow, all alike, for a longer caption. Empty: the set's captions, as without the member.
  std::vector<std::string> captions;
  // The language of the set's captions (those that captions leaves to the set): empty the
  // German ones, as without the member; "auto" the user's language, as gettext picks it
  // (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); a locale name ("fr_FR.UTF-8") that locale's.
  // Without a catalogue for the language the captions are German under a German locale and
  // English otherwise. The catalogues are installed under share/locale (domain "vorlane").
  std::string language;
  // True: the text is shown as it is, every character drawn and no tag read; CR LF still
  // breaks a line.
  bool plain = false;
  // Which control has the keyboard focus when the box opens: empty or "default" the default
  // button (as without the member); "first-field" the first text field of the message, so
  // that typing lands there (the default button when it has none); any other text the first
  // element of that name (the default button when there is none). Enter in a text field still
  // presses the default button.
  std::string focus;
};

// Loads a picture file (PNG, BMP, GIF, JPEG) for Icon or oIcon; nothing when it cannot be read.
PictureRef LoadPicture(const std::string& path);

// A mistake in a message's markup that the box lets pass: a tag of no known kind (it shows as
// nothing), attributes that are not Name='…' Value='…' in their order (a slipped quote), a
// value the box replaces by its default, a counter that never steps or cannot run, a name
// used twice, a tag without its ">". The box reads the text as it always does; this only
// tells. line and column (from 1; CR LF or LF ends a line, columns count characters) are
// those of the tag's "<"; tag is the tag as written; message one English sentence, such as
// "unknown tag '<Obj Knopf'".
struct MarkupDiagnostic {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::string tag;
  std::string message;
};
// The mistakes of a message text, in text order; empty when there are none.
std::vector<MarkupDiagnostic> CheckMarkup(const std::string& sText);

class vlMsgInput {
 public:
  // A control on its own: its boxes belong to an invisible owner form of the library.
  vlMsgInput();
  ~vlMsgInput();
  vlMsgInput(const vlMsgInput&) = delete;
  vlMsgInput& operator=(const vlMsgInput&) = delete;

  // --- Properties (defaults in brackets); setting one changes no box that is open ---
  Color BackColor() const;  // [&H8000000F, the face colour of buttons]
  void SetBackColor(Color c);
  bool ShowModal() const;  // [True]; False: Show returns 0 at once, the box stays open
  void SetShowModal(bool b);
  std::int16_t ColorStyle() const;  // [cXPBlue]
  void SetColorStyle(std::int16_t s);
  // The control keeps its own copy of the font it is given. [Tahoma 8.25 pt]
  FontRef Font() const;
  void SetFont(const FontRef& f);
  Color ForeColor() const;  // [0, black]
  void SetForeColor(Color c);
  PictureRef Icon() const;  // [none]; the picture of cMIOwn when Show gets none
  void SetIcon(PictureRef p);
  std::string Title() const;  // [empty]
  void SetTitle(const std::string& s);
  std::string Text() const;  // [empty]
  void SetText(const std::string& s);
  bool AllowClose() const;  // [True]: the title bar's close button works
  void SetAllowClose(bool b);
  bool PlaySound() const;  // [True]
  void SetPlaySound(bool b);
  std::string Sound() const;  // [empty]: a sound file played instead of the built-in sound
  void SetSound(const std::string& s);

  // --- Methods ---
  // Shows a box and returns the result of the button that closed it (0 when the box was
  // closed from its title bar, or at once when ShowModal is False).
  std::int32_t Show(const ShowArgs& args = {});
  // Ends the open box with this result, as a button would; with no box open only the last
  // result changes.
  void CloseBox(std::int32_t nResult);
  // Values of the last finished box, by the names of its tags (exact, letter case counts).
  bool GetCheckValue(const std::string& Name) const;
  bool GetOptionValue(const std::string& Name) const;
  std::string GetTextValue(const std::string& Name) const;
  // The value of any element by name (see Value in vorlane/types.h), and typed readings of
  // it: a number (a progress bar's; a check box's state; 0 for none) and the chosen rows of a
  // list (empty for none).
  Value GetValue(const std::string& Name) const;
  double GetNumberValue(const std::string& Name) const;
  std::vector<std::int32_t> GetIndexValues(const std::string& Name) const;
  // The chosen rows of a list as they read, a row's cells joined by ";" (empty for none).
  std::vector<std::string> GetTextValues(const std::string& Name) const;
  // Sets an element of the open box by name while it is open (from a TimerEvent handler or
  // the idle handler), as a user would: a check box or option button from "1", "0", "true",
  // "false", "on" or "off", a field's text, a progress bar's number ("-1" busy). False with no
  // box open, no such element or a value it cannot take.
  bool SetValue(const std::string& Name, const std::string& Value);
  // Opens the about window of the Vorlane components and waits until it is closed.
  void About();

  // --- Events ---
  // Raised each time a counter of the open box changes its value.
  std::function<void(const std::string& Name, double Value)> TimerEvent;
  // Raised when a box shown with ShowModal False finishes, with its result.
  std::function<void(std::int32_t result)> BoxFinished;

  // --- Persistence: the control's properties in a JSON property file ---
  // Reads the entry `control` (the first entry when empty); missing keys give the defaults.
  // Returns false and reports through the error handler when the file is broken.
  bool LoadProperties(const std::string& path, const std::string& control = "");
  // Writes this control under `control` into the file, keeping the file's other entries.
  bool SaveProperties(const std::string& path, const std::string& control = "vlMsgInput1");

  // The library's own control object, for hosts built on the library's toolkit.
  void* native_control() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace vorlane
