#pragma once

// tintlathe-cli hands the image commands to tintlathe-cli-images, its
// worker: the two must end together, so that a command reported killed
// writes nothing afterwards.

#include <QString>
#include <QStringList>

namespace cli {

// Runs the worker on args with this program's standard channels and waits
// for it; SIGINT and SIGTERM sent here go on to the worker, and when they
// end it this program ends by the same signal. Its exit status; throws
// CliError when it cannot start or stops abnormally.
int runWorker(const QString& program, const QStringList& args);

// Called by the worker first: it is killed when its parent ends, also when
// the parent ended before this call (Linux; elsewhere the parent's
// forwarded signals stop it).
void endWithParent();

}  // namespace cli
