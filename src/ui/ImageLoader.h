#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QList>
#include <QUrl>

#include <functional>

class QImage;
class QNetworkAccessManager;
class QNetworkReply;

// Pictures from the web service: the placeholder at once, then the picture
// from its http or https address when it arrives. Each address is fetched
// once: loads of an address already on its way wait for that one answer, and
// a picture is decoded once and shared by every view that shows it (a memory
// cache keyed by address, over a disk cache). One load per target: a newer
// load for the same target replaces the older one, and nothing reaches a
// target that is gone. Other addresses (empty, files) keep the placeholder.
namespace ui {

class ImageView;

class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void(const QPixmap &picture)>;

    static ImageLoader &shared();
    // The disk cache lives in the folder (default: the caches folder of SettingsStore).
    explicit ImageLoader(const QString &cacheDirectory = {}, QObject *parent = nullptr);

    void load(ImageView *target, const QString &url, const QImage &placeholder);
    void load(QObject *target, const QString &url, const QImage &placeholder, Apply apply);

    int requestsSent() const { return m_requestsSent; }
    int repliesFinished() const { return m_repliesFinished; }

private:
    void finished(QNetworkReply *reply);
    void forgetTarget(QObject *target);

    QNetworkAccessManager *m_network = nullptr;
    QCache<QString, QPixmap> m_memory;
    struct Wait
    {
        QString url;
        Apply apply;
    };
    QHash<QObject *, Wait> m_waits; // a target is forgotten when it is destroyed
    // The targets that asked for an address with a request on its way (some
    // may have asked for another address since, or be gone).
    QHash<QString, QList<QObject *>> m_inFlight;
    int m_requestsSent = 0;
    int m_repliesFinished = 0;
};

} // namespace ui
