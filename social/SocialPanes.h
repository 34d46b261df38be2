#pragma once
// Hands the main view the makers of the chat view and the info view (CMainView::SetPaneMakers).
// The program calls it once at start-up, before the main view is made.

void InstallSocialPanes();
