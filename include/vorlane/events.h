// Living in a program that has an event loop of its own (GTK, Qt, SDL, a poll loop).
//
// A modal box (Show with ShowModal True) waits in a loop of the library. So that the
// program's loop keeps running meanwhile (its timers fire, its windows repaint), the library
// calls the program's idle handler from that loop at least every 16 ms:
//
//   vorlane::SetIdleHandler([] { while (g_main_context_iteration(nullptr, FALSE)) {} });
//
// The program's own windows get no input while a modal box is open, as with any modal
// dialog, and nothing typed or clicked meanwhile is delivered later: a program on SDL gets no
// clicks or keys for its windows then; for any other toolkit, give the box its window as
// ShowArgs::parent, which then takes no clicks (and hands the keyboard back to the box when it
// is focused) until the box has closed.
//
// A box that does not wait (ShowModal False) runs from the program's loop: EventFd() is a
// descriptor that becomes readable when the library has work, and DispatchEvents() does that
// work without blocking. The box finishes with its BoxFinished event.
//
//   int fd = vorlane::EventFd();        // add to poll(), a GLib source, a QSocketNotifier
//   ... when fd is readable: vorlane::DispatchEvents();
//
// Threads: every call of the library belongs to the thread that used it first; a call from
// another thread does nothing, reports error 5 and returns its failure value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace vorlane {

// Sets (or, with an empty function, removes) the program's idle handler.
void SetIdleHandler(std::function<void()> handler);
// Sets (or, with an empty function, removes) what happens when the window system's connection
// breaks (the X server went away; `why` is one line such as "X connection broken"). Without a
// handler the library ends every open box with the failure value 0 (Show returns it) and
// reports the loss as error 31002 through the error handler; the program goes on either way.
void SetDisplayLostHandler(std::function<void(const std::string& why)> handler);
// The library's event descriptor (the same one every time), or -1 when none can be made.
int EventFd();
// Runs the library's pending work: input for its windows, due counters, painting. Never waits.
void DispatchEvents();
// The parent-window value of an SDL window of the program, for ShowArgs::parent (its X11
// window id; 0 on other window systems).
std::uint64_t ParentFromSdl(SDL_Window* window);

}  // namespace vorlane
