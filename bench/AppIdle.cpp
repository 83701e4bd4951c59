// The application as the memory benchmark measures it: signed in to the local service at the
// address given, as its demo user, then launched as the application launches and left to run.
// Usage: bench_app_idle <address of the local service>

#include "SignedInLaunch.h"

int main(int argc, char** argv)
{
    return runSignedIn(argc, argv, FirstPaintReport::Then::stay);
}
