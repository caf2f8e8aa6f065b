"""ctypes binding of libdalv.so: the records and prototypes of core/dalv.h.

load() finds the library (an explicit path, $DALV_LIBRARY, else the library
this copy was installed with, or build/libdalv.so beside this checkout),
declares every prototype and returns the CDLL."""
import ctypes
import os

Handle = ctypes.c_void_p
LogCallback = ctypes.CFUNCTYPE(None, ctypes.c_char_p)
StatusCallback = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p)
# Null callbacks, to restore standard error.
NO_LOG_CALLBACK = LogCallback()
NO_STATUS_CALLBACK = StatusCallback()

c_int32 = ctypes.c_int32
c_double = ctypes.c_double
c_char_p = ctypes.c_char_p
c_uint8 = ctypes.c_uint8
c_uint16 = ctypes.c_uint16
c_float = ctypes.c_float


class TaperBase(ctypes.Structure):
    _fields_ = [("id", ctypes.c_char * 32), ("L", c_double), ("D", c_double), ("W", c_double),
                ("T", c_double), ("E", c_double), ("R", c_double), ("RL", c_double),
                ("tensileSlope", c_double), ("stressAllowableSlope", c_double)]


class TubingBase(ctypes.Structure):
    _fields_ = [(n, c_double) for n in ("L", "ID", "OD", "weight", "W", "T", "E", "R")]


class CasingBase(ctypes.Structure):
    _fields_ = [("L", c_double), ("ID", c_double), ("OD", c_double), ("weight", c_double),
                ("type", ctypes.c_char * 32), ("grade", ctypes.c_char * 32)]


class RodSize(ctypes.Structure):
    _fields_ = [("OD", c_double), ("weight", c_double), ("flag", ctypes.c_uint64)]


class RodSpec(ctypes.Structure):
    _fields_ = [("name", c_char_p), ("altName", c_char_p), ("id", c_int32), ("E", c_double),
                ("tensile", c_double), ("R", c_double), ("color", ctypes.c_uint32),
                ("tensileSlope", c_double), ("stressAllowableSlope", c_double),
                ("sizes", RodSize * 16)]


class PumpingUnitRecord(ctypes.Structure):
    _fields_ = ([("id", c_uint16), ("UnitIDIdx", c_uint16), ("ManufIDIdx", c_uint8),
                 ("APIDesignationIdx", c_uint16), ("UnitNameIdx", c_uint16),
                 ("OtherInfoIdx", c_uint16), ("CrankHoles", c_uint8),
                 ("Stroke", c_float * 5), ("R", c_float * 5)]
                + [(n, c_float) for n in ("A", "C", "I", "K", "P", "M", "S", "V0",
                                          "DrumDiamRatio", "SprocketRadius", "SprocketDistance",
                                          "Unbalance", "Tau", "StructRating", "GearboxRating",
                                          "MaxStroke", "ArtInertia")])


class PuInfo(ctypes.Structure):
    _fields_ = [("Rotate", c_int32), ("A", c_double), ("P", c_double), ("C", c_double),
                ("I", c_double), ("K", c_double), ("R", c_double), ("Torque", c_double),
                ("Structure", c_double), ("MaxStroke", c_double), ("Type", ctypes.c_char),
                ("isDoubleReducer", ctypes.c_uint8), ("CBE", c_double), ("B", c_double),
                ("Tau", c_double), ("Cyl", c_double), ("CylFactor", c_double), ("S", c_double)]


_PARAM_FIELDS = (
    "wellDepth spmDiag spmPred dampingUpDiag dampingDownDiag dampingUpPred dampingDownPred "
    "sgFluidDiag sgFluidPred viscosityDiag viscosityPred plungerDiameterDiag plungerLengthDiag "
    "plungerFitDiag plungerDiameterPred plungerLengthPred plungerFitPred tubingPressureDiag "
    "casingPressureDiag tubingPressurePred casingPressurePred fluidLevelDiag fluidLevelPred "
    "pumpDepthDiag pumpDepthPred anchorDepthDiag anchorDepthPred fo fillage compression").split()


class WaveParams(ctypes.Structure):
    _fields_ = [(n, c_double) for n in _PARAM_FIELDS] + [
        ("usePumpingUnitForPosition", ctypes.c_uint8)]


class WaveSettings(ctypes.Structure):
    _fields_ = [("predAlgorithmType", c_int32), ("predNodesPerSection", c_int32),
                ("subtractBuoyancyForce", ctypes.c_uint8), ("shiftPositionsToZero", ctypes.c_uint8),
                ("extraParams", c_int32), ("skipMeas", ctypes.c_uint8),
                ("skipUpsc", ctypes.c_uint8), ("skipPred", ctypes.c_uint8)]


class WaveParamsReadOnly(ctypes.Structure):
    _fields_ = [("nodeCountMeas", c_int32), ("nodeCountUpsc", c_int32), ("nodeCountPred", c_int32),
                ("dtMeas", c_double), ("dtUpsc", c_double), ("dtPred", c_double),
                ("pointCountMeas", c_int32), ("pointCountUpsc", c_int32),
                ("pointCountPred", c_int32), ("periodMeas", c_double), ("periodPred", c_double),
                ("fluidForceMeas", c_double), ("fluidForcePred", c_double)]


class DeviationSurveyPoint(ctypes.Structure):
    _fields_ = [("index", c_int32), ("reservedInt", c_int32), ("md", c_double),
                ("inclination", c_double), ("azimuth", c_double),
                ("reservedValues", c_double * 4)]


# name: (result type, argument types), one block per family of core/dalv.h.
PROTOTYPES = {}

# Logging and status channels
PROTOTYPES.update({
    "SetLoggingCallback": (None, [LogCallback]),
    "SetStatusCallback": (None, [StatusCallback]),
})

# Design object, texts and version
PROTOTYPES.update({
    "CreateDalvObj": (Handle, []),
    "DeleteDalvObj": (None, [Handle]),
    "PrintDalvObj": (None, [Handle]),
    "GetDalvVersion": (None, [Handle, ctypes.POINTER(c_int32)]),
    "SetClientVersion": (c_int32, [Handle, c_char_p, c_int32, c_int32, c_int32, c_int32]),
    "rundalv": (c_int32, []),
    "SetDesignTitle": (c_int32, [Handle, c_char_p]),
    "GetDesignTitle": (c_char_p, [Handle]),
    "SetComment": (c_int32, [Handle, c_char_p]),
    "GetComment": (c_char_p, [Handle]),
    "GetDesignID": (c_char_p, [Handle]),
})

# Run parameters and solver settings
PROTOTYPES.update({
    "GetWaveParams": (WaveParams, [Handle]),
    "SetWaveParams": (c_int32, [Handle, WaveParams]),
    "GetWaveParamsReadOnly": (WaveParamsReadOnly, [Handle]),
    "SetWaveSettings": (c_int32, [Handle, WaveSettings]),
    "GetWaveSettings": (WaveSettings, [Handle]),
})

# Rod string, tubing and casing
_P = ctypes.POINTER
PROTOTYPES.update({
    "SetDiagTapers": (c_int32, [Handle, _P(TaperBase), c_int32, c_double]),
    "SetPredTapers": (c_int32, [Handle, _P(TaperBase), c_int32, c_double]),
    "SetDiagApiTaperByNumber": (c_int32, [Handle, c_int32, c_double, c_double]),
    "SetPredApiTaperByNumber": (c_int32, [Handle, c_int32, c_double, c_double]),
    "GetDiagTaperCount": (c_int32, [Handle]),
    "GetPredTaperCount": (c_int32, [Handle]),
    "GetDiagTapers": (c_int32, [Handle, _P(TaperBase)]),
    "GetPredTapers": (c_int32, [Handle, _P(TaperBase)]),
    "SetDiagTubings": (c_int32, [Handle, _P(TubingBase), c_int32]),
    "SetPredTubings": (c_int32, [Handle, _P(TubingBase), c_int32]),
    "GetDiagTubingCount": (c_int32, [Handle]),
    "GetPredTubingCount": (c_int32, [Handle]),
    "GetDiagTubings": (c_int32, [Handle, _P(TubingBase)]),
    "GetPredTubings": (c_int32, [Handle, _P(TubingBase)]),
    "SetCasings": (c_int32, [Handle, _P(CasingBase), c_int32]),
    "GetCasingCount": (c_int32, [Handle]),
    "GetCasings": (c_int32, [Handle, _P(CasingBase)]),
    "BuildTaperBase_t": (TaperBase, [c_char_p] + [c_double] * 7),
})

# Deviation survey
PROTOTYPES.update({
    "GetDeviationSurveyCount": (c_int32, [Handle]),
    "GetDeviationSurvey": (c_int32, [Handle, _P(DeviationSurveyPoint)]),
    "SetDeviationSurvey": (c_int32, [Handle, c_int32, _P(c_double), _P(c_double), _P(c_double)]),
    "SetDeviationSurveyWithMIA": (c_int32, [Handle, c_int32, _P(c_double)]),
})

# Pumping unit and permissible loads
PROTOTYPES.update({
    "GetPuInfo": (PuInfo, [Handle]),
    "SetPuInfo": (c_int32, [Handle, PuInfo]),
    "SetPuApi": (c_int32, [Handle, PuInfo]),
    "SetPuByName": (c_int32, [Handle, c_char_p]),
    "GetPermissibleLoads": (c_int32, [Handle, _P(c_double), _P(c_double), c_int32, c_double,
                                      c_double]),
})

# Cards, point counts and Fourier terms
_D = _P(c_double)
PROTOTYPES.update({
    "LoadDyn": (c_int32, [Handle, _D, _D, c_int32, c_double]),
    "GetMeasuredDynoPointCount": (c_int32, [Handle]),
    "GetUpscaledDynoPointCount": (c_int32, [Handle]),
    "GetPredDynoPointCount": (c_int32, [Handle]),
    "SetUpscaledDynoPointCount": (c_int32, [Handle, c_int32]),
    "SetFourierCoeffCountPos": (c_int32, [Handle, c_int32]),
    "SetFourierCoeffCountLoad": (c_int32, [Handle, c_int32]),
    "SetSaveIntermediateCards": (c_int32, [Handle, ctypes.c_uint8, ctypes.c_uint8]),
    "GetIntermediateCard": (c_int32, [Handle, c_int32, c_int32, _D, _D]),
    "GetIntermediateTimeSlice": (c_int32, [Handle, c_int32, c_int32, _D, _D]),
})
for _config in ("Measured", "Upscaled", "Pred"):
    PROTOTYPES.update({
        f"Get{_config}Dyno": (c_int32, [Handle, _D, _D]),
        f"Get{_config}Pump": (c_int32, [Handle, _D, _D]),
        f"Get{_config}PumpColors": (c_int32, [Handle, _P(c_int32)]),
        f"Get{_config}PumpVelocity": (c_int32, [Handle, _D]),
        f"Get{_config}PumpChamberPressure": (c_int32, [Handle, _D]),
        f"Get{_config}PumpVelocityNormalized": (c_int32, [Handle, _D]),
        f"Get{_config}PumpChamberPressureNormalized": (c_int32, [Handle, _D]),
    })

# Running a design
PROTOTYPES.update({
    "RunDesign": (c_int32, [Handle]),
})

# Run results and derived figures
RESULT_BLOCK_FIELDS = (
    "rodWeightAir rodWeightBuoyant roundTripTime meanWaveVelocity kr kt ktPump foMax foOverSkr "
    "nOverNo skr surfaceStroke productionBblPerDay gallonsPerStroke pumpStroke reserved "
    "pumpPosMin pumpPosMax slippage").split()


class WaveResultBlock(ctypes.Structure):
    _fields_ = [(n, c_double) for n in RESULT_BLOCK_FIELDS]


class WaveResult(ctypes.Structure):
    _fields_ = [("runTimeMs", c_int32), ("diag", WaveResultBlock), ("pred", WaveResultBlock),
                ("pumpEventStep", c_int32 * 4), ("fo", c_double),
                ("pumpIntakePressure", c_double), ("pumpDischargePressure", c_double)]


PROTOTYPES.update({
    "GetWaveResults": (WaveResult, [Handle]),
    "CalculateFo": (c_double, [Handle]),
    "CalculateKrToDepth": (c_double, [Handle, c_double]),
})

# Rod loading along the string
for _config in ("Measured", "Upscaled", "Pred"):
    PROTOTYPES.update({
        f"Get{_config}RodLoadingCount": (c_int32, [Handle]),
        f"Get{_config}RodLoading": (c_int32, [Handle, _D, _D, _D, _D, _D]),
    })

# Rod-grade catalogue
PROTOTYPES.update({
    "RodData_GetSpecCount": (c_int32, []),
    "RodData_GetSpecName": (c_char_p, [c_int32]),
    "RodData_GetSizeCount": (c_int32, [c_int32]),
    "RodData_GetSizeOD": (c_double, [c_int32, c_int32]),
    "RodData_GetSizeWeight": (c_double, [c_int32, c_int32]),
    "RodData_GetRodByIndex": (c_int32, [c_int32, ctypes.POINTER(TaperBase), c_double]),
    "RodData_GetSpecColor": (c_int32, [c_int32]),
    "RodData_GetSpecTensile": (c_double, [c_int32]),
    "RodData_GetSpecE": (c_double, [c_int32]),
    "RodData_GetSpecR": (c_double, [c_int32]),
    "RodData_GetSpecTensileSlope": (c_double, [c_int32]),
    "RodData_GetSpecStressAllowableSlope": (c_double, [c_int32]),
})

# Pumping-unit catalogue
PumpingUnitPtr = ctypes.POINTER(PumpingUnitRecord)
PROTOTYPES.update({
    "PumpingUnit_GetCount": (c_int32, []),
    "PumpingUnit_GetManufacturerCount": (c_int32, []),
    "PumpingUnit_GetByID": (PumpingUnitPtr, [c_uint16]),
    "PumpingUnit_GetManufacturer": (c_char_p, [c_uint8]),
    "PumpingUnit_GetUnitID": (c_char_p, [c_uint16]),
    "PumpingUnit_GetAPIDesignation": (c_char_p, [c_uint16]),
    "PumpingUnit_GetUnitName": (c_char_p, [c_uint16]),
    "PumpingUnit_GetOtherInfo": (c_char_p, [c_uint16]),
    "PumpingUnit_GetUnitsForManufacturer": (c_int32, [c_uint8, ctypes.POINTER(c_uint16),
                                                      c_uint16]),
    "PumpingUnit_GetStroke": (c_float, [PumpingUnitPtr, c_int32]),
    "PumpingUnit_GetR": (c_float, [PumpingUnitPtr, c_int32]),
})
PROTOTYPES.update({f"PumpingUnit_Get{n}": (c_uint16, [PumpingUnitPtr])
                   for n in ("UnitIDIdx", "APIDesignationIdx", "UnitNameIdx", "OtherInfoIdx")})
PROTOTYPES.update({f"PumpingUnit_Get{n}": (c_uint8, [PumpingUnitPtr])
                   for n in ("ManufIDIdx", "CrankHoles")})
PROTOTYPES.update({f"PumpingUnit_Get{n}": (c_float, [PumpingUnitPtr])
                   for n in ("A", "C", "I", "K", "P", "M", "S", "V0", "DrumDiamRatio",
                             "SprocketRadius", "SprocketDistance", "Unbalance", "Tau",
                             "StructRating", "GearboxRating", "MaxStroke", "ArtInertia")})

# Design files, CSV and card text
PROTOTYPES.update({
    "ParseDesignFile": (c_int32, [Handle, c_char_p]),
    "ParseDesignFileContents": (c_int32, [Handle, c_char_p, ctypes.c_char]),
    "WriteDesignFile": (c_int32, [Handle, c_char_p]),
    "WriteDesignFileWithTemplate": (c_int32, [Handle, c_char_p, c_char_p]),
    "LoadDynFromFileContents": (c_int32, [Handle, c_char_p]),
    "LoadDynFromFile": (c_int32, [Handle, c_char_p]),
})
# The built-in export templates, data symbols read with template(lib, name).
TEMPLATES = ("DesignFileTemplateQrod", "DesignFileTemplateSrod", "DesignFileTemplateRodstar")


def template(lib, name):
    return c_char_p.in_dll(lib, name).value

# Cloud link
class DesignInfo(ctypes.Structure):
    _fields_ = [("designId", ctypes.c_char * 36), ("updatedAt", ctypes.c_char * 24),
                ("designTitle", ctypes.c_char * 64), ("shortcomment", ctypes.c_char * 128)]


PROTOTYPES.update({
    "Login": (c_int32, [Handle, c_char_p, c_char_p]),
    "Logout": (c_int32, [Handle]),
    "FetchDesigns": (c_int32, [Handle, ctypes.c_uint8]),
    "GetDesigns": (c_int32, [Handle, ctypes.POINTER(DesignInfo)]),
    "DeleteDesign": (c_int32, [Handle, c_char_p]),
    "SaveCurrentDesign": (c_int32, [Handle, ctypes.c_uint8]),
    "GetDesign": (c_int32, [Handle, c_char_p]),
    "Test": (None, [Handle]),
})
# The cloud settings, data symbols: libdalv.setting(lib, "AWS_CLIENT_ID").
CLOUD_SETTINGS = ("AWS_CLIENT_ID", "AWS_USERNAME", "AWS_PASSWORD", "AWS_REFRESH_TOKEN",
                  "AWS_ACCOUNT_ID", "AWS_IDENTITY_POOL_REGION_ID", "AWS_USER_POOL_REGION_ID",
                  "AWS_LOGIN_USER_POOL_URL")


def setting(lib, name):
    return c_char_p.in_dll(lib, name).value

# The DynamoDB item conversions (SetFloatOnMapAttr and its siblings) keep C++
# linkage over std::string, nlohmann::json and AttributeValue: they serve C++
# hosts and have no ctypes prototypes.

# Exports with C++ linkage: name in Python -> (mangled symbol, result, arguments)
MANGLED = {}
# Cards, point counts and Fourier terms
MANGLED["SetPredDynoPointCount"] = ("_Z21SetPredDynoPointCountP11dalv_opaquei", c_int32,
                                    [Handle, c_int32])

SIZES = {TaperBase: 104, TubingBase: 64, CasingBase: 96, PuInfo: 136}
SIZES.update({WaveParams: 248, WaveSettings: 20, WaveParamsReadOnly: 88, DeviationSurveyPoint: 64})
SIZES.update({RodSize: 24, RodSpec: 456, PumpingUnitRecord: 124})
SIZES.update({DesignInfo: 252})
SIZES.update({WaveResultBlock: 152, WaveResult: 352})


# The installed library; `cmake --install` writes its path into the copy of
# this file it installs.
INSTALLED_LIBRARY = None


def default_path():
    if INSTALLED_LIBRARY:
        return INSTALLED_LIBRARY
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "build", "libdalv.so")


def load(path=None):
    for record, size in SIZES.items():
        assert ctypes.sizeof(record) == size, f"{record.__name__} is {ctypes.sizeof(record)} bytes"
    lib = ctypes.CDLL(path or os.environ.get("DALV_LIBRARY") or default_path())
    for name, (restype, argtypes) in PROTOTYPES.items():
        fn = getattr(lib, name)
        fn.restype = restype
        fn.argtypes = argtypes
    for name, (symbol, restype, argtypes) in MANGLED.items():
        fn = getattr(lib, symbol)
        fn.restype = restype
        fn.argtypes = argtypes
        setattr(lib, name, fn)
    return lib
