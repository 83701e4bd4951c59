#pragma once

#include <QJsonValue>
#include <QObject>

// What the highlights script posts from the page, over the web channel. The bodies come from
// the page and are checked by whoever handles the signals.
class HighlightScriptMessages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void selectionFinished(const QJsonValue& body) { Q_EMIT selectionFinishedPosted(body); }
    Q_INVOKABLE void annotationLayout(const QJsonValue& body) { Q_EMIT annotationLayoutPosted(body); }
    Q_INVOKABLE void highlightInteraction(const QJsonValue& body) { Q_EMIT highlightInteractionPosted(body); }

Q_SIGNALS:
    void selectionFinishedPosted(const QJsonValue& body);
    void annotationLayoutPosted(const QJsonValue& body);
    void highlightInteractionPosted(const QJsonValue& body);
};
