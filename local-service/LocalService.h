#pragma once

#include <QObject>

class LocalService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
