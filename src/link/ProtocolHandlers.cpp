#include "link/ProtocolCommonV2.h"

// Handlers of the frames whose readers are not written yet: until they are,
// an accepted frame of these codes is logged by the dispatcher and dropped.

// Relay account answers.

void ProtocolCommonV2::parse01CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse02CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse09CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0BCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0CCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0DCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0ECommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0FCommandFrame(const QByteArray &)
{
}

// Controller network set-up answers.

void ProtocolCommonV2::parse47CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse48CommandFrame(const QByteArray &)
{
}

// Room and group answers and reports.

void ProtocolCommonV2::parse51CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse52CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse55CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse56CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse70CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse77CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse7BCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse7DCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse7ECommandFrame(const QByteArray &)
{
}

// Schedule answers.

void ProtocolCommonV2::parse0x78CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse0x79CommandFrame(const QByteArray &)
{
}
