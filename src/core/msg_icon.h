#pragma once
// Icons of the message boxes that parsers, timers and the status pump raise.
enum class MsgIcon { None, Information, Warning, Error, Question };
