#pragma once

// Connects the platform layer's seams for code without pixels to the UI
// layer: picture names to the application's picture set, status reports to
// the window's progress overlay. The application calls it once at start-up;
// tests install recorders instead.
void installPlatformBridges();
