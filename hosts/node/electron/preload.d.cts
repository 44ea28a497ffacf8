// Types for @vornic/speech-recognition/electron/preload, for an app's own
// preload. electron/default-preload.cjs, named in webPreferences.preload as it
// is, exports nothing.

/** What is used of Electron's contextBridge. */
interface ContextBridgeLike {
  exposeInMainWorld(key: string, api: unknown): void;
  executeInMainWorld?(script: { func: (...args: any[]) => unknown; args?: unknown[] }): unknown;
}

/** What is used of Electron's ipcRenderer. */
interface IpcRendererLike {
  send(channel: string, ...args: unknown[]): void;
  on(channel: string, listener: (event: unknown, ...args: any[]) => void): unknown;
}

/**
 * Exposes the plain-data channel under `key` (default "vornicSpeech"; its
 * listen() takes one listener, the page class's) and, where
 * contextBridge.executeInMainWorld exists, defines SpeechRecognition in the
 * page's world: then it returns true; false means the page loads
 * electron/page.cjs itself.
 */
declare function exposeSpeechRecognition(
  electron: { contextBridge: ContextBridgeLike; ipcRenderer: IpcRendererLike },
  options?: { channel?: string; key?: string },
): boolean;

/** What electron/page.cjs runs in a page: defines SpeechRecognition over the channel at globalThis[key]. */
declare function installSpeechRecognition(key: string): boolean;

declare const defaultChannel: 'vornic-speech';
declare const defaultKey: 'vornicSpeech';

export {
  exposeSpeechRecognition,
  installSpeechRecognition,
  defaultChannel,
  defaultKey,
  ContextBridgeLike,
  IpcRendererLike,
};
