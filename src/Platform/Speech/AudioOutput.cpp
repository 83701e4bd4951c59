/*
 * Supplies the translated message shown when there is no audio output.
 */
#include "Platform/Speech/AudioOutput.h"

QString AudioOutput::noOutputMessage()
{
    return tr("No audio output is available, so nothing can be spoken. Connect speakers or headphones, or check the "
              "sound settings.");
}
