#pragma once

// tintlathe --snapshot STYLE OUT.png [--scale S] [--platform-look] [--controls FILE]:
// the main window drawn from a style (Style Test on, or off with
// --platform-look), offscreen, written as a PNG for review without a display;
// FILE gets one line per control: its name, x, y, width, height in the
// snapshot's pixels, its lookup and, for check boxes, whether it is checked.

#include <QStringList>

// True when the command line asks for a snapshot.
bool IsSnapshotCommand(int argc, char** argv);
// Runs the command (arguments without the program name); the exit status.
// Errors go to standard error.
int RunSnapshot(const QStringList& arguments);
