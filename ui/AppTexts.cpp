/*
 * Builds the record afresh on each call; rewording Ended must keep its %s.
 */
#include "AppTexts.h"

toolkit::TProgramTexts AppTexts()
{
    toolkit::TProgramTexts texts;
    texts.Name = "sociability-test";
    texts.Ended = "Программа «%s» завершила работу.";
    texts.StartAgain = "Запустить снова";
    return texts;
}
