// The three built-in export templates: a complete design file of each outside
// format, holding every element or key its writer fills (each with a value
// to replace) and a few of the format's other entries, which the writers
// carry through.  Constant texts, complete in the library image before any
// code runs.
#include "dalv/dalv.h"

namespace {

// One key:value pair per line, split at the colon and ended by its own "\n"; adjacent literals are
// joined with nothing between them, so a line that loses its "\n" would run into the next key.
// Speed, pump, pressure, efficiency and run time values agree with those of the two XML templates,
// so a change here belongs there too.
constexpr char kQrodTemplate[] =
    "FileVersion:1\n"
    "Title:New Design\n"
    "Units:English\n"
    "StrokeRate:8.000000\n"
    "DampingFactor:0.100000\n"
    "PumpDepth:5000.000000\n"
    "AnchorDepth:-1.000000\n"
    "FluidSpecificGravity:1.000000\n"
    "FluidViscosity:1.000000\n"
    "TubingPressure:100.000000\n"
    "CasingPressure:50.000000\n"
    "PumpDiameter:1.500000\n"
    "PlungerLength:48.000000\n"
    "Clearance:0.005000\n"
    "PumpEfficiency:85.000000\n"
    "RunTime:24.000000\n";

// The lists hold one row each and their counts say so: DeviationDataCount is 1 for one measured
// depth, inclination and azimuth, and TaperCount is 1 for one entry in each taper array. A second
// sample taper would need a second entry in all of those arrays and a count of 2. The single taper
// is 5000 long, the same as PumpDepth, so the sample rod string reaches the pump. Damping takes
// two elements here, up and down, where the other templates have one.
constexpr char kSrodTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<SrodInputFile>\n"
    "\t<Case>\n"
    "\t\t<WellName>New Design</WellName>\n"
    "\t\t<Comments>Design exported by libdalv</Comments>\n"
    "\t\t<UnitsSelection>1</UnitsSelection>\n"
    "\t\t<PumpingSpeed>8.000000</PumpingSpeed>\n"
    "\t\t<UpStrokeDampingFactor>0.100000</UpStrokeDampingFactor>\n"
    "\t\t<DownStrokeDampingFactor>0.100000</DownStrokeDampingFactor>\n"
    "\t\t<PumpDepth>5000.000000</PumpDepth>\n"
    "\t\t<TrueFluidDepth>0.000000</TrueFluidDepth>\n"
    "\t\t<PumpDiameter>1.500000</PumpDiameter>\n"
    "\t\t<PumpCPumpPlungerLength>48.000000</PumpCPumpPlungerLength>\n"
    "\t\t<PumpCPumpPlungerClearance>0.005000</PumpCPumpPlungerClearance>\n"
    "\t\t<FlowlinePressure>100.000000</FlowlinePressure>\n"
    "\t\t<CasingHeadPressure>50.000000</CasingHeadPressure>\n"
    "\t\t<DeviationDataCount>1</DeviationDataCount>\n"
    "\t\t<MeasuredDepthArray>0.000000</MeasuredDepthArray>\n"
    "\t\t<InclinationFromVerticalArray>0.000000</InclinationFromVerticalArray>\n"
    "\t\t<AzimuthFromNorthArray>0.000000</AzimuthFromNorthArray>\n"
    "\t\t<TaperCount>1</TaperCount>\n"
    "\t\t<RodTypeArray>-1</RodTypeArray>\n"
    "\t\t<TaperDiameterArray>0.875000</TaperDiameterArray>\n"
    "\t\t<TaperLengthArray>5000.000000</TaperLengthArray>\n"
    "\t\t<TaperModulusArray>30.500000</TaperModulusArray>\n"
    "\t\t<TaperMTSArray>115000.000000</TaperMTSArray>\n"
    "\t\t<TaperWeightArray>2.224000</TaperWeightArray>\n"
    "\t\t<TubingSize>2.875000</TubingSize>\n"
    "\t\t<TubingAnchorLocation>0.000000</TubingAnchorLocation>\n"
    "\t\t<PumpEfficiency>85.000000</PumpEfficiency>\n"
    "\t\t<RunTime>24.000000</RunTime>\n"
    "\t</Case>\n"
    "</SrodInputFile>\n";

// Each element carries the prefix r, which the xmlns:r attribute of the root binds; without that
// attribute the prefix would be undeclared for a namespace-aware parser. Survey points and tapers
// are nested records numbered by Order, not parallel arrays with a count as in the SROD template,
// and the one taper again matches the pump depth of 5000.
constexpr char kRodstarTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<r:rodstar-file xmlns:r=\"urn:x-libdalv:rodstar-template\">\n"
    "\t<r:input>\n"
    "\t\t<r:well-name>New Design</r:well-name>\n"
    "\t\t<r:comment>Design exported by libdalv</r:comment>\n"
    "\t\t<r:units>English</r:units>\n"
    "\t\t<r:pumping-speed>8.000000</r:pumping-speed>\n"
    "\t\t<r:fluid-damping>0.100000</r:fluid-damping>\n"
    "\t\t<r:fluid-level>5000.000000</r:fluid-level>\n"
    "\t\t<r:fluid-spgr>1.000000</r:fluid-spgr>\n"
    "\t\t<r:plunger-size>1.500000</r:plunger-size>\n"
    "\t\t<r:tubing-pressure>100.000000</r:tubing-pressure>\n"
    "\t\t<r:casing-pressure>50.000000</r:casing-pressure>\n"
    "\t\t<r:pump-depth>5000.000000</r:pump-depth>\n"
    "\t\t<r:tubing-anchor-depth>-1.000000</r:tubing-anchor-depth>\n"
    "\t\t<r:tubing-od>2.875000</r:tubing-od>\n"
    "\t\t<r:tubing-id>2.441000</r:tubing-id>\n"
    "\t\t<r:deviation-survey>\n"
    "\t\t\t<r:survey-point Order=\"1\">\n"
    "\t\t\t\t<r:measured-depth>0.000000</r:measured-depth>\n"
    "\t\t\t\t<r:inclination>0.000000</r:inclination>\n"
    "\t\t\t\t<r:azimuth>0.000000</r:azimuth>\n"
    "\t\t\t</r:survey-point>\n"
    "\t\t</r:deviation-survey>\n"
    "\t\t<r:rod-tapers>\n"
    "\t\t\t<r:rod-taper Order=\"1\">\n"
    "\t\t\t\t<r:taper-length>5000.000000</r:taper-length>\n"
    "\t\t\t\t<r:taper-size>0.875000</r:taper-size>\n"
    "\t\t\t\t<r:taper-tensile-strength>115000.000000</r:taper-tensile-strength>\n"
    "\t\t\t\t<r:rodtype-steel>API D</r:rodtype-steel>\n"
    "\t\t\t</r:rod-taper>\n"
    "\t\t</r:rod-tapers>\n"
    "\t\t<r:pump-efficiency>85.000000</r:pump-efficiency>\n"
    "\t\t<r:run-time>24.000000</r:run-time>\n"
    "\t</r:input>\n"
    "</r:rodstar-file>\n";

}  // namespace

extern "C" {

// The arrays above have internal linkage, so other modules reach the texts through these exported
// pointers. The symbol names a pointer variable, not the characters: code that looks it up by name
// gets the address of a const char* and must read through it once to reach the text.
DALV_EXPORT const char* DesignFileTemplateQrod = kQrodTemplate;
DALV_EXPORT const char* DesignFileTemplateSrod = kSrodTemplate;
DALV_EXPORT const char* DesignFileTemplateRodstar = kRodstarTemplate;

}  // extern "C"
