/*
 * Turns keypad and list clicks into sounds and keypad digits into two short strings;
 * digitsToRoute, switched by the two function keys, picks the string that digits extend.
 */
#include "core/RouteEntry.h"

#include "core/OptionsModel.h"
#include "core/SoundPlayer.h"

void RouteEntry::playKeySound() {
    sound_.play(SoundChannel::Keys, options_.get(opt::keySound), Wait::No);
}

void RouteEntry::pressKey(int index) {
    playKeySound();
    if (index >= 0 && index <= 9) {
        QString& target = digitsToRoute ? route_ : section_;
        const int limit = digitsToRoute ? kRouteDigits : kSectionDigits;
        // A full display drops further digits: 12345 stays 12345 when 6 is pressed.
        if (target.size() >= limit) return;
        target += QChar(u'0' + index);
    } else if (index == kRouteKey) {
        // Emptying the display starts a new number; the other one keeps its digits.
        digitsToRoute = true;
        route_.clear();
    } else if (index == kSectionKey) {
        digitsToRoute = false;
        section_.clear();
    }
}

void RouteEntry::routeListClicked() { playKeySound(); }

void RouteEntry::sectionListClicked() {
    sound_.play(SoundChannel::Keys, options_.get(opt::routeSetSound), Wait::No);
}

QString RouteEntry::joinSelected(const QStringList& selectedDigits) {
    return selectedDigits.join(QString());
}
