// Our own declarations of the AVFoundation (AVFAudio and capture) APIs that src/platform/macos
// uses, written from Apple's public documentation for the Linux syntax check only
// (scripts/check-macos-sources). On a Mac the real SDK replaces them.
#pragma once

#include <stdint.h>

#import <Foundation/Foundation.h>

typedef NSUInteger AVAudioNodeBus;
typedef uint32_t AVAudioFrameCount;
typedef int64_t AVAudioFramePosition;
typedef uint32_t AVAudioChannelCount;

#pragma clang assume_nonnull begin

// Audio engine

@interface AVAudioFormat : NSObject
// Deinterleaved float at that rate and channel count; nil for more than 2 channels.
- (nullable instancetype)initStandardFormatWithSampleRate:(double)sampleRate
                                                 channels:(AVAudioChannelCount)channels;
@property(nonatomic, readonly) double sampleRate;
@property(nonatomic, readonly) AVAudioChannelCount channelCount;
@end

@interface AVAudioBuffer : NSObject <NSCopying>
@property(nonatomic, readonly) AVAudioFormat* format;
@end

@interface AVAudioPCMBuffer : AVAudioBuffer
// Raises for a format that is not PCM; nil for a format without bytes per frame.
- (nullable instancetype)initWithPCMFormat:(AVAudioFormat*)format
                             frameCapacity:(AVAudioFrameCount)frameCapacity;
@property(nonatomic) AVAudioFrameCount frameLength;
@end

// Converts between PCM formats.
@interface AVAudioConverter : NSObject
// nil when the conversion is not possible.
- (nullable instancetype)initFromFormat:(AVAudioFormat*)fromFormat
                               toFormat:(AVAudioFormat*)toFormat;
@property(nonatomic, readonly) AVAudioFormat* outputFormat;
// YES: channels are mixed rather than remapped when their number changes. Default NO.
@property(nonatomic) BOOL downmix;
// A conversion without codec or rate change; outputBuffer holds at least inputBuffer's frames.
- (BOOL)convertToBuffer:(AVAudioPCMBuffer*)outputBuffer
             fromBuffer:(const AVAudioPCMBuffer*)inputBuffer
                  error:(NSError**)outError;
@end

@interface AVAudioTime : NSObject
@property(nonatomic, readonly, getter=isSampleTimeValid) BOOL sampleTimeValid;
@property(nonatomic, readonly) AVAudioFramePosition sampleTime;
@property(nonatomic, readonly) double sampleRate;
@end

typedef void (^AVAudioNodeTapBlock)(AVAudioPCMBuffer* buffer, AVAudioTime* when);

@interface AVAudioNode : NSObject
- (AVAudioFormat*)inputFormatForBus:(AVAudioNodeBus)bus;
- (AVAudioFormat*)outputFormatForBus:(AVAudioNodeBus)bus;
- (void)installTapOnBus:(AVAudioNodeBus)bus
             bufferSize:(AVAudioFrameCount)bufferSize
                 format:(AVAudioFormat* _Nullable)format
                  block:(AVAudioNodeTapBlock)tapBlock;
- (void)removeTapOnBus:(AVAudioNodeBus)bus;
@end

@interface AVAudioIONode : AVAudioNode
@end

@interface AVAudioInputNode : AVAudioIONode
@end

@interface AVAudioEngine : NSObject
- (instancetype)init;
@property(readonly, nonatomic) AVAudioInputNode* inputNode;
- (void)prepare;
- (BOOL)startAndReturnError:(NSError**)outError;
- (void)stop;
@end

#ifdef __cplusplus
extern "C" {
#endif
// Posted, on a queue of the engine's, after the engine has stopped itself because the input or
// output hardware's channel count or sample rate changed.
extern NSNotificationName const AVAudioEngineConfigurationChangeNotification
    VORNIC_SDK_MACOS(10.10);
#ifdef __cplusplus
}
#endif

// Capture permission

typedef NSString* AVMediaType;

#ifdef __cplusplus
extern "C" {
#endif
extern AVMediaType const AVMediaTypeAudio;
#ifdef __cplusplus
}
#endif

typedef enum AVAuthorizationStatus : NSInteger {
  AVAuthorizationStatusNotDetermined = 0,
  AVAuthorizationStatusRestricted = 1,
  AVAuthorizationStatusDenied = 2,
  AVAuthorizationStatusAuthorized = 3,
} AVAuthorizationStatus;

@interface AVCaptureDevice : NSObject
+ (AVAuthorizationStatus)authorizationStatusForMediaType:(AVMediaType)mediaType
    VORNIC_SDK_MACOS(10.14);
+ (void)requestAccessForMediaType:(AVMediaType)mediaType
                completionHandler:(void (^)(BOOL granted))handler VORNIC_SDK_MACOS(10.14);
@end

#pragma clang assume_nonnull end
