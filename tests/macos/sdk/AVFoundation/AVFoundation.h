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
@property(nonatomic, readonly) double sampleRate;
@property(nonatomic, readonly) AVAudioChannelCount channelCount;
@end

@interface AVAudioBuffer : NSObject <NSCopying>
@property(nonatomic, readonly) AVAudioFormat* format;
@end

@interface AVAudioPCMBuffer : AVAudioBuffer
@property(nonatomic) AVAudioFrameCount frameLength;
@end

@interface AVAudioTime : NSObject
@property(nonatomic, readonly, getter=isSampleTimeValid) BOOL sampleTimeValid;
@property(nonatomic, readonly) AVAudioFramePosition sampleTime;
@property(nonatomic, readonly) double sampleRate;
@end

typedef void (^AVAudioNodeTapBlock)(AVAudioPCMBuffer* buffer, AVAudioTime* when);

@interface AVAudioNode : NSObject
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
// Posted after the engine has stopped itself because the input or output device changed.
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
