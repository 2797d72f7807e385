#include "platform/LogCategories.h"

// Info and above by default: debug messages are the traces.
Q_LOGGING_CATEGORY(lcLink, "kivo.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLinkFrames, "kivo.link.frames", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNetwork, "kivo.network", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeychain, "kivo.keychain", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabase, "kivo.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "kivo.web", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "kivo.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStatus, "kivo.status", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLegacyLink, "kivo.legacy.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLegacyDatabase, "kivo.legacy.database", QtInfoMsg)
