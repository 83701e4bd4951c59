#pragma once

#include "FirstPaintReport.h"

#include <functional>

class AppDelegate;

// Runs the application as the benchmarks that need a signed-in user measure it: signed in to
// the local service whose address is the first argument, as its demo user, then launched as
// the application launches. The browser of the sign-in is the tests' scripted one, as no
// person is there to press its button, and the session lives in memory, as no Secret Service
// runs on the benchmark machine. `launched` is called once the application has launched, with
// its delegate; it may start the work the benchmark drives. Returns the process's exit code.
int runSignedIn(int argc, char** argv, FirstPaintReport::Then then, const std::function<void(AppDelegate&)>& launched = {});
