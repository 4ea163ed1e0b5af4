#pragma once

// Whether form streaming knew TdxBarLargeButton before Application.Initialize ran.
extern bool LargeButtonKnownBeforeStart;
