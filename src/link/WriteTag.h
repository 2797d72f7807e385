#pragma once

// Labels of the frames the engine writes, one per function code; they appear
// in the frame log and nothing else looks at them.
enum WriteTag : int {
    Tag01 = 7001,
    Tag02 = 7002,
    Tag09 = 7009,
    Tag0B = 7011,
    Tag0C = 7012,
    Tag0D = 7013,
    Tag0E = 7014,
    Tag0F = 7015,
    Tag41 = 7041,
    Tag47 = 7047,
    Tag48 = 7048,
    Tag51 = 7051, // also the clock frame
    Tag52 = 7052,
    Tag55 = 7055,
    Tag77 = 7077,
    Tag78 = 7078,
    Tag79 = 7079,
    Tag7B = 7081,
    Tag7E = 7084,
    TagF3 = 7085,
};
