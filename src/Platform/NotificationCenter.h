#pragma once

#include <QObject>
#include <QString>

// Application-wide announcements by name. Lives on the GUI thread; an observer connects with
// a context object so that it is disconnected when the context dies.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& shared();

    void post(const QString& name, QObject* object = nullptr);

    // Calls `handler(object)` for every later post of `name` while `context` lives.
    template <typename Handler>
    QMetaObject::Connection observe(const QString& name, QObject* context, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, context,
            [name, handler = std::move(handler)](const QString& posted, QObject* object) {
                if (posted == name)
                    handler(object);
            });
    }

Q_SIGNALS:
    void posted(const QString& name, QObject* object);
};
