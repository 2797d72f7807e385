#pragma once

#include <QLoggingCategory>

// Every logging category of the application. By default a category prints
// failures (warnings) and the few notes an administrator needs (info, such as
// a link that works again after a failure was reported); traces are debug
// messages, off until switched on, for example with
// QT_LOGGING_RULES="kivo.link.frames.debug=true" (every frame sent and
// received) or "kivo.*.debug=true" (every trace).

Q_DECLARE_LOGGING_CATEGORY(lcLink)           // kivo.link: connections, discovery, limits
Q_DECLARE_LOGGING_CATEGORY(lcLinkFrames)     // kivo.link.frames: frames sent, received and skipped
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)        // kivo.network: reachability
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)       // kivo.keychain: the credential store
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)       // kivo.database: SQLite files
Q_DECLARE_LOGGING_CATEGORY(lcWeb)            // kivo.web: the web service and the store look-up
Q_DECLARE_LOGGING_CATEGORY(lcUi)             // kivo.ui: screens, segues, pictures
Q_DECLARE_LOGGING_CATEGORY(lcStatus)         // kivo.status: alerts and status texts shown without a window
Q_DECLARE_LOGGING_CATEGORY(lcLegacyLink)     // kivo.legacy.link: the earlier engine's frames
Q_DECLARE_LOGGING_CATEGORY(lcLegacyDatabase) // kivo.legacy.database: the device database
