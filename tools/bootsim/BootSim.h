#pragma once

// The simulated converter's boot loader (placeholder until it is built).
class BootSim {};
