#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <type_traits>

// Application-wide announcements by name. Lives on the GUI thread; an observer connects with
// a context object so that it is disconnected when the context dies. The object of an
// announcement is a QObject (the sender) or a value (an id, a record).
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& shared();

    void post(const QString& name, QObject* object = nullptr);
    void post(const QString& name, const QVariant& object);

    // Calls `handler(object)` for every later post of `name` while `context` lives. A handler
    // taking a QVariant receives the object as posted; one taking a QObject* receives the
    // posted QObject, or null for a value.
    template <typename Handler>
    QMetaObject::Connection observe(const QString& name, QObject* context, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, context,
            [name, handler = std::move(handler)](const QString& posted, const QVariant& object) {
                if (posted != name)
                    return;
                if constexpr (std::is_invocable_v<const Handler&, const QVariant&>)
                    handler(object);
                else
                    handler(object.value<QObject*>());
            });
    }

Q_SIGNALS:
    void posted(const QString& name, const QVariant& object);
};
