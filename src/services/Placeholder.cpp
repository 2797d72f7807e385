// Services start here.
