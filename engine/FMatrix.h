// Flat matrices: bone matrices without hierarchy.
#pragma once

long FMatrixWarmReset();
