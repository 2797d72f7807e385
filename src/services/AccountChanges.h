#pragma once

#include "link/LinkReply.h"
#include "model/KivoWiFiHost.h"

#include <QString>

class LinkEngine;

// The changes the relay makes to an account: a new password, a new user
// name, a controller bound or unbound. Each is sent from here and applied
// here from its own reply when the relay accepts it, whether the page that
// asked is still open or not; a refusal or an answer that never comes
// changes nothing. Pages show the outcome on the same reply.
//
// The relay takes the requests of one kind one at a time, in the order they
// were made (the link holds a later one until the one before it has ended),
// so a second confirm while one is owed is queued: each change is applied,
// in order, from its own answer, and a refused one leaves the one before.
namespace AccountChanges {

// The password of the session's account (0x09 under "UserEmail"). Accepted:
// "UserPassword" and the session's digest, and the password of the session's
// account record, under the name it was saved with (whatever the account is
// called now), so that the offline login takes the new one.
LinkReplyPtr changePassword(LinkEngine &engine, const QString &password);

// The password of the account named user, bound to a controller (password
// recovery). Accepted: the password of that account's stored record, and,
// when it is the session's account, as changePassword.
LinkReplyPtr resetPassword(LinkEngine &engine, const QString &user, const QString &password);

// A new name, as typed, for the session's account (0x0F). Accepted:
// "UserEmail". The account record keeps the name it was saved with.
LinkReplyPtr changeUserName(LinkEngine &engine, const QString &newName);

// The controller bound to, or unbound from, the session's account (0x0B,
// 0x0D). Accepted: its isBinding, which every list holding it sees.
LinkReplyPtr bind(LinkEngine &engine, const KivoWiFiHostPtr &controller);
LinkReplyPtr unbind(LinkEngine &engine, const KivoWiFiHostPtr &controller);

} // namespace AccountChanges
