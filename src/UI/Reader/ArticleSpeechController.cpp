#include "UI/Reader/ArticleSpeechController.h"

#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"

ArticleSpeechController& ArticleSpeechController::shared()
{
    static ArticleSpeechController controller;
    return controller;
}

void ArticleSpeechController::stop()
{
    key.reset();
    phase = Phase::idle;
}

void ArticleSpeechController::togglePause()
{
    if (phase == Phase::speaking)
        phase = Phase::paused;
    else if (phase == Phase::paused)
        phase = Phase::speaking;
}

void ArticleSpeechController::pause()
{
    if (phase != Phase::speaking)
        return;
    phase = Phase::paused;
    NotificationCenter::shared().post(NotificationName::articleSpeechStateChanged);
}
