#pragma once

// tintlathe --snapshot STYLE OUT.png [--scale S]: the main window drawn from
// a style, offscreen, written as a PNG for review without a display.

#include <QStringList>

// True when the command line asks for a snapshot.
bool IsSnapshotCommand(int argc, char** argv);
// Runs the command (arguments without the program name); the exit status.
// Errors go to standard error.
int RunSnapshot(const QStringList& arguments);
