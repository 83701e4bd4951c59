#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Runs at most one showcase refresh per cache folder: a caller that comes while one runs
// waits for it and gets its result. A finished refresh is never reused. GUI thread only.
class ShowcaseRefresher {
public:
    using Tiles = std::optional<std::vector<ShowcaseTile>>;
    using Operation = std::function<QCoro::Task<Tiles>()>;

    static ShowcaseRefresher& shared();

    // The result of the refresh of `directory` that runs now, or of `operation` started for
    // it. A caller that stops waiting does not stop the refresh.
    QCoro::Task<Tiles> run(QString directory, Operation operation);

private:
    QHash<QString, QFuture<Tiles>> m_inFlight;
};
