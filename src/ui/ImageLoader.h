#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Pictures from the web service: the placeholder at once, then the picture
// from its http or https address when it arrives, from a memory cache and a
// disk cache when it was loaded before. One load per target: a newer load
// for the same target replaces the older one, and nothing reaches a target
// that is gone. Other addresses (empty, files) keep the placeholder.
namespace ui {

class ImageView;

class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void(const QImage &image)>;

    static ImageLoader &shared();
    // The disk cache lives in the folder (default: "ImageCache" beside the documents folder).
    explicit ImageLoader(const QString &cacheDirectory = {}, QObject *parent = nullptr);

    void load(ImageView *target, const QString &url, const QImage &placeholder);
    void load(QObject *target, const QString &url, const QImage &placeholder, Apply apply);

    int requestsSent() const { return m_requestsSent; }
    int repliesFinished() const { return m_repliesFinished; }

private:
    void finished(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QCache<QString, QImage> m_memory;
    struct Wait
    {
        QPointer<QObject> target;
        QString url;
        Apply apply;
    };
    QHash<QObject *, Wait> m_waits;
    int m_requestsSent = 0;
    int m_repliesFinished = 0;
};

} // namespace ui
