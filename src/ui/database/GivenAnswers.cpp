/*
 * Forgets the stored answers, so that each question is asked afresh.
 */
#include "ui/database/GivenAnswers.h"

void GivenAnswers::clear()
{
    given.clear();
}
