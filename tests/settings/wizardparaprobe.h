#pragma once
// The paged screen's members for its tests: the screen keeps them private.

#include "settings/wizardparawidget.h"

struct WizardParaProbe {
    static WizardParaMembers &members(WizardParaWidget &screen) { return screen; }
    static const WizardParaMembers &members(const WizardParaWidget &screen) { return screen; }
};

inline WizardParaMembers &membersOf(WizardParaWidget &screen)
{
    return WizardParaProbe::members(screen);
}

inline const WizardParaMembers &membersOf(const WizardParaWidget &screen)
{
    return WizardParaProbe::members(screen);
}
