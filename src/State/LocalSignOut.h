#pragma once

// Ends the session on this machine: the stored session is discarded, every observer of the
// sign-in hears of it (the main window shows the sign-in screen, the settings panes reset)
// and the application state forgets the account's data.
void signOutLocally();
