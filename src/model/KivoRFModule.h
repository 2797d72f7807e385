#pragma once

#include <QString>

#include <memory>

// A radio module under a controller, as listed in its device list.
struct KivoRFModule
{
    QString MAC;
    QString version;
};

using KivoRFModulePtr = std::shared_ptr<KivoRFModule>;
